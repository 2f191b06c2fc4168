import QtQuick
import Taximeter 1.0

// The framework's layer over both screens. C++ shows it together with one of its panels; every panel
// starts hidden.
Item {
    id: overlay
    objectName: "Canvas_bramik"

    // Dims the screen and swallows touches meant for what lies below.
    Rectangle {
        anchors.fill: parent
        color: "#b8000000"
        MouseArea { anchors.fill: parent }
    }

    // Login and lost password; under the message box, which answers them.
    LazyPanel { objectName: "panel_account_login"; source: "LoginPanel.qml" }
    LazyPanel { objectName: "panel_account_lost_password"; source: "LostPasswordPanel.qml" }

    // Rating: the store page, and the feedback form for a logged-in user. Below the message box, which
    // tells the thanks or the server's refusal over it.
    LazyPanel { objectName: "panel_rate"; source: "RatePanel.qml" }

    // Message box, over the camera and the photo library too.
    LazyPanel { objectName: "panel_msg"; z: 12; source: "MessagePanel.qml" }

    // List box: a titled, scrollable list whose rows C++ creates.
    LazyPanel { objectName: "panel_box"; source: "ListBoxPanel.qml" }

    // Loading: a spinner and the progress of the current job.
    LazyPanel { objectName: "panel_loading"; z: 12; source: "LoadingPanel.qml" }

    // Search: a query field at the top, over the list box.
    LazyPanel { objectName: "panel_search"; source: "SearchPanel.qml" }

    // Exit prompt, with room for other apps to offer.
    LazyPanel { objectName: "panel_exit"; source: "ExitPanel.qml" }

    // Share: the link and the server's share targets.
    LazyPanel { objectName: "panel_share"; source: "SharePanel.qml" }

    // Cross-promotion: one of the maker's apps, closable once its timer has run.
    LazyPanel { objectName: "panel_ads"; source: "AdsPanel.qml" }

    // Gamepad settings (games only): the ten slots, their keys and the key test.
    LazyPanel { objectName: "panel_gamepad"; source: "GamepadPanel.qml" }
    // Camera and its photo editor, over the other panels (a form may open it), and the photo
    // library's grid box over the camera it may be opened from.
    LazyPanel { objectName: "panel_camera"; source: "CameraPanel.qml"; z: 10 }
    LazyPanel { objectName: "panel_box_grid"; source: "GridBoxPanel.qml"; z: 11 }

    // The framework's templates; the app's own are in Main.qml. They refer to no id outside themselves:
    // C++ creates them in the context of their parent.
    QtObject {
        objectName: "templates"

        // A list box row (Bramik_item_app): icon, name and, for the maker's apps, three actions. The
        // row itself is the button; C++ fills the texts and pictures and hides what a kind lacks.
        property url item_app: "ItemApp.qml"

        // An entry of the exit prompt's strip of the maker's apps (Bramik_item_app_entry): the app's icon
        // only, downloaded over the template's picture; the entry itself is the button.
        property url item_app_exit: "ItemAppExit.qml"

        // A share target's button (Bramik_share): the target's icon, downloaded over the template's
        // picture, and its name.
        property url item_share: "ItemShare.qml"

        // The account view's and forms' rows, one under the other: the list box's area lays out no rows
        // itself, and a form keeps every row (what is typed in it) while it scrolls.
        property url account_rows: "AccountRows.qml"

        // A row of the account view (Bramik_item_user_info): the field's icon, title and value, or a
        // function row of one's own account (its tip and name over a coloured background). The row
        // itself is the button.
        property url item_user_info: "ItemUserInfo.qml"

        // A row of an account form (Bramik_item_user_edit): a titled input of the field's kind (a
        // password with its show/hide toggle), a choice of options, or the avatar with its picture.
        property url item_user_edit: "ItemUserEdit.qml"

        // A row of the background-music list (Bramik_item_music): the play (preview) button with its
        // icon, the track's name and the select button.
        property url item_music: "ItemMusic.qml"

        // A photo library tile (Bramik_item_photo): the photo itself is the button that picks it; edit
        // and delete at its foot.
        property url item_photo: "ItemPhoto.qml"

        // An extra message box button; C++ sets the label on txt_btn_msg.
        property url btn_msg: "BtnMsg.qml"
    }
}
