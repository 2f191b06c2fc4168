import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_user_edit` of Overlay.qml), made from this file when its first row is made.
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

