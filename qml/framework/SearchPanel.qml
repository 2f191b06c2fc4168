import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Search: a query field at the top, over the list box. One panel of the framework's overlay (Overlay.qml).
Card {
    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 36 }
    height: searchColumn.implicitHeight + 36

    ColumnLayout {
        id: searchColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
        spacing: 10

        Text {
            objectName: "txt_search_tip"
            horizontalAlignment: Text.AlignLeft
            text: "Search"
            color: Theme.textDim
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            TextField {
                id: query
                objectName: "inp_search"
                horizontalAlignment: TextInput.AlignLeft
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                font.pixelSize: 22
                color: Theme.text
                selectionColor: Theme.accent
                selectedTextColor: Theme.inkOnAccent
                placeholderText: "Type here"
                placeholderTextColor: "#5c5f68"
                inputMethodHints: Qt.ImhNoPredictiveText
                leftPadding: 14
                rightPadding: 14
                background: Rectangle {
                    radius: 12
                    color: Theme.glass
                    border.width: 2
                    border.color: query.activeFocus ? Theme.accent : Theme.glassEdge
                }
            }
            IconButton {
                objectName: "hide_search"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 24
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }
    }
}
