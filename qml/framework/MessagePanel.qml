import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Message box. One panel of the framework's overlay (Overlay.qml).
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 440)
    height: msgColumn.implicitHeight + 48

    ColumnLayout {
        id: msgColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14

        Picture {
            objectName: "icon_msg_img"
            source: "icon_msg_alert"
            preserveAspect: true
            Layout.preferredWidth: 76
            Layout.preferredHeight: 76
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "msg_title"
            text: "Notice"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Text {
            objectName: "msg_txt"
            color: Theme.textDim
            font.pixelSize: 17
            lineHeight: 1.15
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Row {
            objectName: "panel_msg_btn"
            spacing: 10
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
        }
        IconButton {
            objectName: "hide_msg"
            accessibleName: "OK"
            label: "OK"
            labelKey: "ok"
            labelColor: Theme.inkOnAccent
            labelSize: 20
            fill: Theme.accent
            fillDown: Theme.accentPressed
            edge: Theme.accentPressed
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            Layout.topMargin: 4
        }
    }
}
