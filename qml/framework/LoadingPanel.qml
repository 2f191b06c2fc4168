import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Loading: a spinner and the progress of the current job. One panel of the framework's overlay (Overlay.qml).
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 80, 340)
    height: loadingColumn.implicitHeight + 56

    ColumnLayout {
        id: loadingColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
        spacing: 18

        BusyIndicator {
            running: true
            palette.dark: Theme.accent
            Layout.preferredWidth: 72
            Layout.preferredHeight: 72
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            horizontalAlignment: Text.AlignHCenter
            property string langKey: "loading"
            text: "Loading…"
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        ProgressBar {
            id: progress
            objectName: "slider_loading"
            from: 0
            to: 1
            value: 0
            Layout.fillWidth: true
            Layout.preferredHeight: 10
            background: Rectangle {
                implicitHeight: 10
                radius: 5
                color: Theme.glass
                border.color: Theme.glassEdge
            }
            contentItem: Item {
                implicitHeight: 10
                Rectangle {
                    width: progress.visualPosition * parent.width
                    height: parent.height
                    radius: 5
                    color: Theme.accent
                }
            }
        }
    }
}
