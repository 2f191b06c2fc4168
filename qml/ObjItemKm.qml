import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// A row template (`obj_item_km` in Main.qml), made from this file when its first row is made.
Rectangle {
    id: row
    width: parent ? parent.width : 0
    height: 96
    radius: 14
    color: Theme.surface
    border.color: Theme.line

    // Glows while the trip has reached this tier.
    Rectangle {
        id: glow
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        opacity: 0
    }
    SequentialAnimation {
        objectName: "anim_row"
        loops: Animation.Infinite
        alwaysRunToEnd: true
        NumberAnimation { target: glow; property: "opacity"; from: 0; to: 1; duration: 600 }
        NumberAnimation { target: glow; property: "opacity"; from: 1; to: 0; duration: 600 }
    }

    // The row's own button; what it shows (and the row's edit and delete buttons) sits inside it,
    // so a tap on a text reaches the row.
    Button {
        objectName: "click"
        Accessible.role: Accessible.Button
        Accessible.name: tierRowTitle.text
        anchors.fill: parent
        focusPolicy: Qt.NoFocus
        background: Rectangle { radius: 14; color: parent.down ? Theme.surfacePressed : "transparent" }

        RowLayout {
            anchors { fill: parent; leftMargin: 14; rightMargin: 8 }
            spacing: 10

            Item {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                Picture {
                    objectName: "icon"
                    anchors.fill: parent
                    tint: Theme.accent
                    preserveAspect: true
                }
                Picture {
                    objectName: "obj_check_point"
                    anchors.fill: parent
                    source: "icon_msg_success"
                    preserveAspect: true
                    visible: false
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    objectName: "txt_title"
                    id: tierRowTitle
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.text
                    font.pixelSize: 17
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "txt_tip"
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.accent
                    font.pixelSize: 20
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            IconButton {
                objectName: "edit"
                accessibleName: "Edit"
                label: "Edit"
                labelObjectName: "txt_label_edit"
                labelSize: 15
                Layout.preferredWidth: 80
                Layout.preferredHeight: 64
            }
            IconButton {
                objectName: "btn_delete"
                accessibleName: "Delete"
                label: "Delete"
                labelObjectName: "txt_label_del"
                labelColor: Theme.danger
                labelSize: 15
                Layout.preferredWidth: 80
                Layout.preferredHeight: 64
            }
        }
    }
}

