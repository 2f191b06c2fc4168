import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// A row template (`obj_item_km_add` in Main.qml), made from this file when its first row is made.
Rectangle {
    width: parent ? parent.width : 0
    height: 84
    radius: 14
    color: "transparent"
    border.color: Theme.accent
    border.width: 2

    Button {
        objectName: "click"
        Accessible.role: Accessible.Button
        Accessible.name: addRowTitle.text
        anchors.fill: parent
        focusPolicy: Qt.NoFocus
        background: Rectangle { radius: 14; color: parent.down ? Theme.surfacePressed : "transparent" }

        ColumnLayout {
            anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
            spacing: 2
            Text {
                objectName: "txt_title"
                id: addRowTitle
                horizontalAlignment: Text.AlignLeft
                color: Theme.accent
                font.pixelSize: 17
                font.bold: true
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                objectName: "txt_tip"
                horizontalAlignment: Text.AlignLeft
                color: Theme.textDim
                font.pixelSize: 14
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
}

