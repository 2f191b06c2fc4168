import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Exit prompt, with room for other apps to offer. One panel of the framework's overlay (Overlay.qml).
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 440)
    height: exitColumn.implicitHeight + 48

    ColumnLayout {
        id: exitColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        Picture {
            source: "icon_exit"
            tint: Theme.accent
            preserveAspect: true
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            property string langKey: "exit_app_ask"
            text: "Do you want to exit?"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        ColumnLayout {
            objectName: "panel_exit_app_other"
            visible: false
            spacing: 8
            Layout.fillWidth: true

            Text {
                horizontalAlignment: Text.AlignLeft
                property string langKey: "more_apps"
                text: "MORE APPS"
                color: Theme.caption
                font.pixelSize: Theme.fontCaption
                font.bold: true
                font.letterSpacing: 1.6
            }
            Flickable {
                id: otherApps
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(66, otherRow.height)
                clip: true
                // At least as wide as the strip, so that the row can sit at the reading side's start.
                contentWidth: Math.max(width, otherRow.width)
                contentHeight: otherRow.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds

                Row {
                    id: otherRow
                    objectName: "area_app_other_exit"
                    // Mirrored with the layout: the right edge in a right-to-left language.
                    anchors.left: parent.left
                    spacing: 10
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12

            IconButton {
                objectName: "close"
                accessibleName: "Cancel"
                label: "Cancel"
                labelKey: "cancel"
                labelSize: 20
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 62
            }
            IconButton {
                objectName: "app_exit"
                accessibleName: "Exit"
                label: "Exit"
                labelKey: "exit"
                labelColor: Theme.inkOnAccent
                labelSize: 20
                fill: Theme.accent
                fillDown: Theme.accentPressed
                edge: Theme.accentPressed
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 62
            }
        }
    }
}
