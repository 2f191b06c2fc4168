import QtQuick

Rectangle {
    color: "black"
    Text {
        objectName: "text"
        anchors.centerIn: parent
        text: "00:00:00"
        color: "white"
        font.pixelSize: 48
    }
}
