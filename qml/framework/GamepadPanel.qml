import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Gamepad settings (games only): one button per slot showing its key, the connected pad's name, and
// the commands to assign every slot in turn or to put the defaults back. Tapping a slot opens the
// prompt that waits for its key. C++ (Bramik_game) fills the texts and paints the buttons.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 24, 560)
    height: Math.min(parent.height - 24, gamepadColumn.implicitHeight + 32)

    ColumnLayout {
        id: gamepadColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Picture {
                source: "icon_gamepad"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                property string langKey: "gamepad"
                text: "Gamepad"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "hide_gamepad"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 24
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }
        Text {
            horizontalAlignment: Text.AlignLeft
            objectName: "txt_gamepad_name"
            visible: false
            color: Theme.accent
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            horizontalAlignment: Text.AlignLeft
            property string langKey: "gamepad_tip"
            text: "Tap a slot, then press the key or the pad button for it."
            color: Theme.textDim
            font.pixelSize: 15
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true
            Repeater {
                // What each slot stands for on a pad; the key it holds comes from C++.
                model: ["Up", "Right", "Left", "Down", "Select", "Start", "Y", "X", "A", "B"]
                delegate: Button {
                    id: slot
                    objectName: "btn_gamepad"
                    property color paint: "white"
                    readonly property bool marked: !Qt.colorEqual(paint, "white")
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    focusPolicy: Qt.NoFocus
                    Layout.fillWidth: true
                    Layout.preferredHeight: 58
                    padding: 8
                    background: Rectangle {
                        radius: Theme.radius
                        color: slot.down ? Theme.surfacePressed : Theme.surfaceRaised
                        border.color: slot.marked ? slot.paint : Theme.line
                        border.width: slot.marked ? 3 : 1
                    }
                    // The slot's meaning above, its key (as long as "JoystickButton19") below.
                    contentItem: ColumnLayout {
                        spacing: 0
                        Text {
                            horizontalAlignment: Text.AlignLeft
                            text: modelData
                            color: Theme.textDim
                            font.pixelSize: 13
                            Layout.fillWidth: true
                        }
                        Text {
                            horizontalAlignment: Text.AlignLeft
                            objectName: "txt_key"
                            color: Theme.text
                            font.pixelSize: 17
                            font.bold: true
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            IconButton {
                objectName: "obj_btn_edit_all"
                label: "Assign all"
                labelKey: "gamepad_edit_all"
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "obj_btn_edit_all_done"
                visible: false
                label: "Stop assigning"
                labelKey: "gamepad_edit_all_done"
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "obj_btn_set_default"
                label: "Defaults"
                labelKey: "gamepad_set_default"
                Layout.fillWidth: true
            }
        }
    }

    // The prompt that waits for one slot's key, over the slots.
    Rectangle {
        objectName: "panel_setup_button_gamepad"
        visible: false
        anchors.fill: parent
        radius: 18
        color: "#fa1c1d22"
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12
            Picture {
                objectName: "img_icon_func_gamepad"
                source: "icon_gamepad"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                objectName: "txt_gamepad_name_func_game"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                objectName: "txt_gamepad_name_func_menu"
                color: Theme.textDim
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                property string langKey: "gamepad_press_key"
                text: "Press a key or a pad button"
                color: Theme.caption
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Rectangle {
                color: "white"
                radius: 12
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                Text {
                    horizontalAlignment: Text.AlignHCenter
                    objectName: "Text_set_gamepad_name"
                    anchors.centerIn: parent
                    color: "blue"
                    font.pixelSize: 26
                    font.bold: true
                }
            }
        }
    }
}
