import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_music` of Overlay.qml), made from this file when its first row is made.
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

