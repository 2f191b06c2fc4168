import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Taximeter 1.0

// The scene's root. C++ sizes it to the window, finds elements by objectName and wires all behaviour;
// this file and its parts only lay out and style.
Item {
    id: root
    width: 480
    height: 854

    // Set from C++ for a right-to-left language: the layout mirrors, but for what keeps its order.
    property bool rightToLeft: false
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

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

        // A list box row (Bramik_item_app): icon, name and, for the maker's apps, three actions. The
        // row itself is the button; C++ fills the texts and pictures and hides what a kind lacks.
        property Component item_app: Component {
            Button {
                id: itemRow
                objectName: "click"
                width: parent ? parent.width : 400
                height: 80
                focusPolicy: Qt.NoFocus
                leftPadding: 18
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                background: Item {
                    Picture {
                        objectName: "img_bg"
                        source: "row_bg"
                        tint: itemRow.down ? "#5a5e69" : "#3a3d46"
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 4; bottomMargin: 4 }
                    }
                }
                contentItem: RowLayout {
                    spacing: 14
                    Picture {
                        objectName: "img_icon"
                        source: "icon_lang"
                        preserveAspect: true
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 40
                        Layout.leftMargin: 8
                    }
                    Text {
                        objectName: "txt_name"
                        color: "#f4f4f5"
                        font.pixelSize: 20
                        font.bold: true
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    IconButton {
                        objectName: "btn_share"
                        iconSource: "icon_share"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                    }
                    IconButton {
                        objectName: "btn_link"
                        iconSource: "icon_link"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                    }
                    IconButton {
                        objectName: "btn_download"
                        iconSource: "icon_download"
                        iconSize: 26
                        fill: "transparent"
                        edge: "transparent"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                        Layout.rightMargin: 8
                    }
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
