import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_share` of Overlay.qml), made from this file when its first row is made.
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

