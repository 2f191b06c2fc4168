import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_user_info` of Overlay.qml), made from this file when its first row is made.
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

