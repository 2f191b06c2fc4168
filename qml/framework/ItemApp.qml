import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_app` of Overlay.qml), made from this file when its first row is made.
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

