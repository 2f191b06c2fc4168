import QtQuick
import QtQuick.Controls.Basic
import Taximeter 1.0

// The scene's root. C++ sizes it to the window, finds elements by objectName and wires all behaviour;
// this file and its parts only lay out and style.
Item {
    id: root
    width: 480
    height: 854

    MeterScreen {
        anchors.fill: parent
    }

    SettingsScreen {
        anchors.fill: parent
        visible: false
    }

    TierScreen {
        anchors.fill: parent
        visible: false
    }

    HistoryScreen {
        anchors.fill: parent
        visible: false
    }

    // The framework's boxes: messages, lists, loading, search and the exit prompt, over everything.
    Overlay {
        anchors.fill: parent
        z: 100
        visible: false
    }

    // Templates refer to no id outside themselves: C++ creates them in the context of their parent.
    QtObject {
        objectName: "templates"

        // One LED glyph; C++ sets `source` ("glyph_0".."glyph_12") and may resize it (the 140x10 bar).
        property Component obj_digit_n: Component {
            Glyph {}
        }

        // An extra message box button; C++ sets the label on txt_btn_msg.
        property Component btn_msg: Component {
            Button {
                id: msgButton
                objectName: "btn_msg"
                implicitHeight: 56
                leftPadding: 22
                rightPadding: 22
                focusPolicy: Qt.NoFocus
                opacity: enabled ? 1.0 : 0.4
                contentItem: Text {
                    objectName: "txt_btn_msg"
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
        }
    }
}
