import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Share: a tip, the link to share (editable) and one button per share target, which C++ creates from
// the server's list. One panel of the framework's overlay (Overlay.qml), made when first shown.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: shareColumn.implicitHeight + 40

    ColumnLayout {
        id: shareColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Picture {
                source: "icon_share"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                property string langKey: "share"
                text: "Share"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "hide_share"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 24
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }
        // Set from code: the default tip follows the language pack, another opening may bring its own.
        Text {
            objectName: "txt_share_tip"
            horizontalAlignment: Text.AlignLeft
            text: "Choose the platform below to share this great app with your friends or others"
            color: Theme.textDim
            font.pixelSize: 17
            lineHeight: 1.15
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        TextField {
            id: shareLink
            objectName: "inp_link_share"
            horizontalAlignment: TextInput.AlignLeft
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            font.pixelSize: 18
            color: Theme.text
            selectionColor: Theme.accent
            selectedTextColor: Theme.inkOnAccent
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
            leftPadding: 14
            rightPadding: 14
            background: Rectangle {
                radius: 12
                color: Theme.glass
                border.width: 2
                border.color: shareLink.activeFocus ? Theme.accent : Theme.glassEdge
            }
        }
        Flow {
            objectName: "area_all_item_share"
            Layout.fillWidth: true
            spacing: 10
        }
    }
}
