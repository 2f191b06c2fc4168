import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_photo` of Overlay.qml), made from this file when its first row is made.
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

