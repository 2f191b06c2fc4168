import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`btn_msg` of Overlay.qml), made from this file when its first row is made.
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

