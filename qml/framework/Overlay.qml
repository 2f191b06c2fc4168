import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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
        property Component item_app: Component {
            Button {
                id: itemRow
                objectName: "click"
                property color paint: "white"  // the gamepad's highlight, set by C++
                Accessible.role: Accessible.Button
                Accessible.name: appRowName.text
                width: parent ? parent.width : 400
                height: 80
                focusPolicy: Qt.NoFocus
                // A control keeps its paddings where they are in a mirrored layout: they change sides here.
                leftPadding: mirrored ? 12 : 18
                rightPadding: mirrored ? 18 : 12
                topPadding: 6
                bottomPadding: 6
                background: Item {
                    Picture {
                        objectName: "img_bg"
                        source: "row_bg"
                        tint: itemRow.down ? "#5a5e69" : "#3a3d46"
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 4; bottomMargin: 4 }
                    }
                    Rectangle {
                        visible: !Qt.colorEqual(itemRow.paint, "white")
                        color: "transparent"
                        radius: 10
                        border.color: itemRow.paint
                        border.width: 3
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 4; bottomMargin: 4 }
                    }
                }
                contentItem: RowLayout {
                    spacing: 14
                    Picture {
                        objectName: "img_icon"
                        source: "icon_lang"
                        preserveAspect: true
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 40
                        Layout.leftMargin: 8
                    }
                    Text {
                        objectName: "txt_name"
                        id: appRowName
                        horizontalAlignment: Text.AlignLeft
                        color: "#f4f4f5"
                        font.pixelSize: 20
                        font.bold: true
                        // A two-word name beside the three buttons takes a second line before it is cut.
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    IconButton {
                        objectName: "btn_share"
                        accessibleName: "Share"
                        iconSource: "icon_share"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                    }
                    IconButton {
                        objectName: "btn_link"
                        accessibleName: "Open link"
                        iconSource: "icon_link"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                    }
                    IconButton {
                        objectName: "btn_download"
                        accessibleName: "Download"
                        iconSource: "icon_download"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                        Layout.rightMargin: 8
                    }
                }
            }
        }

        // An entry of the exit prompt's strip of the maker's apps (Bramik_item_app_entry): the app's icon
        // only, downloaded over the template's picture; the entry itself is the button.
        property Component item_app_exit: Component {
            Button {
                id: exitEntry
                objectName: "click"
                // The app's name, set by C++: the entry shows only its icon.
                property string accessibleName: "App"
                Accessible.role: Accessible.Button
                Accessible.name: accessibleName
                width: 66
                height: 66
                focusPolicy: Qt.NoFocus
                padding: 8
                background: Rectangle {
                    radius: 16
                    color: exitEntry.down ? "#33363f" : "#25272e"
                    border.color: "#30323a"
                    border.width: 1
                }
                contentItem: Picture {
                    objectName: "img_icon"
                    source: "icon_apps"
                    tint: "#a3a6ae"
                    preserveAspect: true
                }
            }
        }

        // A share target's button (Bramik_share): the target's icon, downloaded over the template's
        // picture, and its name.
        property Component item_share: Component {
            Button {
                id: shareTarget
                objectName: "btn_item_share"
                property color paint: "white"  // the gamepad's highlight, set by C++
                Accessible.role: Accessible.Button
                Accessible.name: shareTargetName.text
                width: 88
                height: 96
                focusPolicy: Qt.NoFocus
                padding: 6
                background: Rectangle {
                    radius: 14
                    color: shareTarget.down ? "#33363f" : "#25272e"
                    border.color: Qt.colorEqual(shareTarget.paint, "white") ? "#30323a" : shareTarget.paint
                    border.width: Qt.colorEqual(shareTarget.paint, "white") ? 1 : 3
                }
                contentItem: ColumnLayout {
                    spacing: 4
                    Picture {
                        objectName: "img_icon_share"
                        source: "icon_share"
                        preserveAspect: true
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Text {
                        id: shareTargetName
                        objectName: "txt_name_share"
                        color: "#f4f4f5"
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                }
            }
        }

        // The account view's and forms' rows, one under the other: the list box's area lays out no rows
        // itself, and a form keeps every row (what is typed in it) while it scrolls.
        property Component account_rows: Component {
            Column {
                objectName: "area_account_rows"
                width: parent ? parent.width : 400
            }
        }

        // A row of the account view (Bramik_item_user_info): the field's icon, title and value, or a
        // function row of one's own account (its tip and name over a coloured background). The row
        // itself is the button.
        property Component item_user_info: Component {
            Button {
                id: infoRow
                objectName: "click"
                Accessible.role: Accessible.Button
                Accessible.name: infoValue.text
                width: parent ? parent.width : 400
                height: Math.max(76, infoColumn.implicitHeight + 24)
                focusPolicy: Qt.NoFocus
                leftPadding: 18
                rightPadding: 18
                topPadding: 8
                bottomPadding: 8
                background: Item {
                    Picture {
                        objectName: "img_bg"
                        source: "row_bg"
                        tint: infoRow.down ? "#5a5e69" : "#3a3d46"
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 4; bottomMargin: 4 }
                    }
                }
                contentItem: RowLayout {
                    spacing: 14
                    Picture {
                        objectName: "img_icon"
                        source: "icon_user_field"
                        tint: Theme.textDim
                        preserveAspect: true
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                        Layout.leftMargin: 8
                    }
                    ColumnLayout {
                        id: infoColumn
                        spacing: 2
                        Layout.fillWidth: true
                        Text {
                            objectName: "txt_title"
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.textDim
                            font.pixelSize: 14
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                        Text {
                            id: infoValue
                            objectName: "txt_value"
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.text
                            font.pixelSize: 19
                            font.bold: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // A row of an account form (Bramik_item_user_edit): a titled input of the field's kind (a
        // password with its show/hide toggle), a choice of options, or the avatar with its picture.
        property Component item_user_edit: Component {
            Item {
                objectName: "field_update"
                width: parent ? parent.width : 400
                height: editColumn.implicitHeight + 16
                ColumnLayout {
                    id: editColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 8 }
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "txt_title"
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.textDim
                            font.pixelSize: 15
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                        // Kept hidden on this scene: every field of the server's forms is asked for.
                        IconButton {
                            objectName: "btn_delete"
                            visible: false
                            accessibleName: "Remove"
                            iconSource: "icon_close"
                            iconSize: 18
                            fill: "transparent"
                            edge: "transparent"
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                        }
                    }
                    // The input and its toggle; hidden as a whole (taking no room) in a choice or avatar row.
                    RowLayout {
                        objectName: "panel_input"
                        Layout.fillWidth: true
                        spacing: 8
                        FormField {
                            id: editInput
                            objectName: "inp_val"
                            Layout.fillWidth: true
                        }
                        IconButton {
                            id: editViewPass
                            objectName: "btn_view_pass"
                            accessibleName: "Show password"
                            iconSource: "icon_view_pass"
                            iconObjectName: "img_view_pass"
                            iconSize: 28
                            fill: "transparent"
                            edge: "transparent"
                            Layout.preferredWidth: 56
                            Layout.preferredHeight: 56
                        }
                    }
                    ComboBox {
                        id: editChoice
                        objectName: "dropdown_val"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        font.pixelSize: 18
                        contentItem: Text {
                            text: editChoice.displayText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.text
                            font: editChoice.font
                            leftPadding: 14
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        // Drawn as a text: the style's own arrow is an image Qt's pixmap cache keeps past
                        // the scene.
                        indicator: Text {
                            x: editChoice.mirrored ? 14 : editChoice.width - width - 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u25BE"
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.textDim
                            font.pixelSize: 20
                        }
                        background: Rectangle {
                            radius: 12
                            color: Theme.glass
                            border.width: 2
                            border.color: editChoice.activeFocus ? Theme.accent : Theme.glassEdge
                        }
                    }
                    RowLayout {
                        objectName: "panel_avatar"
                        Layout.fillWidth: true
                        spacing: 12
                        Picture {
                            objectName: "img_avatar"
                            source: "icon_user_login_true"
                            tint: Theme.textDim
                            preserveAspect: true
                            Layout.preferredWidth: 96
                            Layout.preferredHeight: 96
                        }
                        Item { Layout.fillWidth: true }
                        // The avatar taken with the camera or picked from the photo library.
                        IconButton {
                            objectName: "btn_show_camera"
                            accessibleName: "Camera"
                            iconSource: "icon_camera"
                            iconSize: 30
                            Layout.preferredWidth: 64
                            Layout.preferredHeight: 64
                        }
                        IconButton {
                            objectName: "btn_show_list_photo_libary"
                            accessibleName: "Photo library"
                            iconSource: "icon_photo_library"
                            iconSize: 30
                            Layout.preferredWidth: 64
                            Layout.preferredHeight: 64
                        }
                    }
                }
            }
        }

        // A row of the background-music list (Bramik_item_music): the play (preview) button with its
        // icon, the track's name and the select button.
        property Component item_music: Component {
            Rectangle {
                objectName: "item_music"
                width: parent ? parent.width : 400
                height: 76
                color: "transparent"
                Rectangle {
                    anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 4; bottomMargin: 4 }
                    radius: 12
                    color: "#3a3d46"
                }
                RowLayout {
                    anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                    spacing: 12
                    IconButton {
                        objectName: "play_music"
                        accessibleName: "Play"
                        iconSource: "icon_music"
                        iconObjectName: "img_icon_music"
                        iconSize: 30
                        fill: "transparent"
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 60
                    }
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "txt_name"
                        color: "#f4f4f5"
                        font.pixelSize: 20
                        font.bold: true
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    IconButton {
                        objectName: "select_music"
                        accessibleName: "Choose"
                        iconSource: "icon_select"
                        iconObjectName: "img_icon_sel"
                        iconTint: Theme.accent
                        iconSize: 30
                        fill: "transparent"
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 60
                    }
                }
            }
        }

        // A photo library tile (Bramik_item_photo): the photo itself is the button that picks it; edit
        // and delete at its foot.
        property Component item_photo: Component {
            Button {
                id: photoTile
                objectName: "click"
                Accessible.role: Accessible.Button
                Accessible.name: "Photo"
                width: 150
                height: 176
                focusPolicy: Qt.NoFocus
                padding: 6
                background: Rectangle {
                    radius: 12
                    color: photoTile.down ? "#33363f" : "#25272e"
                    border.color: "#30323a"
                    border.width: 1
                }
                contentItem: ColumnLayout {
                    spacing: 4
                    Picture {
                        objectName: "img_icon"
                        source: "icon_camera"
                        preserveAspect: true
                        Layout.fillWidth: true
                        Layout.preferredHeight: 112
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        IconButton {
                            objectName: "btn_view"
                            accessibleName: "Edit"
                            iconSource: "icon_edit"
                            iconSize: 22
                            padding: 4
                            implicitHeight: 44
                            Layout.fillWidth: true
                            Layout.preferredHeight: 44
                        }
                        IconButton {
                            objectName: "btn_delete"
                            accessibleName: "Delete"
                            iconSource: "icon_delete"
                            iconSize: 22
                            padding: 4
                            implicitHeight: 44
                            Layout.fillWidth: true
                            Layout.preferredHeight: 44
                        }
                    }
                }
            }
        }

        // An extra message box button; C++ sets the label on txt_btn_msg.
        property Component btn_msg: Component {
            Button {
                id: msgButton
                objectName: "btn_msg"
                Accessible.role: Accessible.Button
                Accessible.name: msgButtonLabel.text
                implicitHeight: 56
                leftPadding: 22
                rightPadding: 22
                focusPolicy: Qt.NoFocus
                opacity: enabled ? 1.0 : 0.4
                contentItem: Text {
                    objectName: "txt_btn_msg"
                    id: msgButtonLabel
                    text: "Button"
                    color: "#f4f4f5"
                    font.pixelSize: 18
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 14
                    color: msgButton.down ? "#33363f" : "#25272e"
                    border.color: "#30323a"
                    border.width: 1
                }
            }
        }
    }
}
