import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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

        // One row of the currency list: the symbol and the code; the whole row is the button.
        property Component item_currency: Component {
            T.AbstractButton {
                id: currencyRow
                objectName: "click"
                width: parent ? parent.width : 400
                implicitHeight: 64
                focusPolicy: Qt.NoFocus
                background: Rectangle {
                    color: currencyRow.down ? "#33363f" : "transparent"
                    Rectangle {
                        x: 18
                        width: parent.width - 36
                        y: parent.height - 1
                        height: 1
                        color: "#30323a"
                    }
                }
                Text {
                    objectName: "txt_symbol_currency"
                    text: "$"
                    x: 18
                    width: 72
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    color: "#ffc400"
                    font.pixelSize: 26
                    font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "txt_name_currency"
                    text: "USD"
                    x: 106
                    width: parent.width - 124
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    color: "#f4f4f5"
                    font.pixelSize: 20
                    font.bold: true
                    elide: Text.ElideRight
                }
            }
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
