import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// The history screen's rows and the quick view's receipt (HistoryScreen.qml). Declared apart from the
// screen, which is made when first shown: the rows' templates are checked at start, so they must be
// there before it.
QtObject {
    objectName: "templates"

    // The parts of a receipt (obj_quick_view).
    component ReceiptRule: Row {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 5
        clip: true
        Repeater {
            model: 60
            Rectangle { width: 6; height: 2; color: "#6b6e77" }
        }
    }
    component ReceiptLabel: Text {
        objectName: "txt_receipt_label"
        horizontalAlignment: Text.AlignLeft
        color: "#c9ccd3"
        font.pixelSize: 16
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
    }
    component ReceiptValue: Text {
        objectName: "txt_receipt_value"
        horizontalAlignment: Text.AlignRight
        color: "#f4f4f5"
        font.pixelSize: 17
        font.bold: true
        font.family: "DejaVu Sans Mono"
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        Layout.maximumWidth: parent ? parent.width * 0.6 : 0
        // Flush with the card's edge, so the figures' last digits stand in one column.
        Layout.alignment: Qt.AlignRight | Qt.AlignTop
    }

    // One trip; C++ sets the background colour by the entry number. Every row is this tall. What a
    // driver looks for leads: when (the date and time) and how much (the fare), then the distance and
    // the running time; the three actions below.
    property Component obj_item_history: Component {
        Rectangle {
            width: parent ? parent.width : 0
            height: 136
            color: "#1c1d22"

            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.line
            }
            Text {
                objectName: "txt_tip"
                horizontalAlignment: Text.AlignLeft
                anchors { left: parent.left; right: fare.left; top: parent.top; leftMargin: 16; rightMargin: 12; topMargin: 10 }
                height: 30
                verticalAlignment: Text.AlignVCenter
                color: Theme.text
                font.pixelSize: 19
                font.bold: true
                // A long date format shrinks rather than being cut, and at its smallest stays in its box.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                elide: Text.ElideRight
            }
            Text {
                id: fare
                objectName: "txt_fare"
                horizontalAlignment: Text.AlignRight
                anchors { right: parent.right; top: parent.top; rightMargin: 16; topMargin: 8 }
                width: Math.min(implicitWidth, parent.width * 0.45)
                height: 34
                verticalAlignment: Text.AlignVCenter
                color: Theme.accent
                font.pixelSize: 26
                font.bold: true
                font.family: "DejaVu Sans Mono"
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                // The server names the currency: a symbol too long even at the smallest size is cut
                // at its end rather than drawn over the date.
                elide: Text.ElideRight
            }
            Row {
                anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 44 }
                spacing: 18
                Text {
                    objectName: "txt_km"
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.text
                    font.pixelSize: 16
                    font.family: "DejaVu Sans Mono"
                }
                Text {
                    objectName: "txt_title"
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.textDim
                    font.pixelSize: 16
                    font.family: "DejaVu Sans Mono"
                }
            }
            Row {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 10; bottomMargin: 10 }
                spacing: 8
                readonly property real cell: (width - 2 * spacing) / 3

                IconButton {
                    objectName: "click"
                    iconSource: "icon_print"
                    iconSize: 22
                    label: "Invoice printing"
                    labelObjectName: "txt_text_btn_print"
                    labelSize: 14
                    width: parent.cell
                    height: 60
                }
                IconButton {
                    objectName: "quick_view"
                    accessibleName: "Quick view"
                    iconSource: "icon_search"
                    iconSize: 22
                    label: "Quick view"
                    labelObjectName: "txt_text_btn_view"
                    labelSize: 14
                    width: parent.cell
                    height: 60
                }
                IconButton {
                    objectName: "btn_distance"
                    accessibleName: "Distance"
                    iconSource: "icon_taxi"
                    iconSize: 30
                    label: "Distance"
                    labelObjectName: "txt_text_btn_distance"
                    labelSize: 14
                    width: parent.cell
                    height: 60
                }
            }
        }
    }

    // The invoice in the quick-view list box, as a receipt: the summary, then a column of labels and
    // a column of figures (in a monospace face, so digits stand under digits), the total last below a
    // rule. C++ fills the pairs in order, txt_receipt_label and txt_receipt_value, and hides the rows
    // an invoice lacks. The columns mirror in a right-to-left language.
    property Component obj_quick_view: Component {
        Item {
            id: receipt
            objectName: "receipt"
            width: parent ? parent.width : 0
            implicitHeight: receiptColumn.implicitHeight + 36

            GridLayout {
                id: receiptColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                columns: 2
                columnSpacing: 16
                rowSpacing: 8

                Text {
                    objectName: "txt_receipt_title"
                    horizontalAlignment: Text.AlignLeft
                    color: "#f4f4f5"
                    font.pixelSize: 19
                    font.bold: true
                    wrapMode: Text.WordWrap
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                }
                ReceiptRule {}
                ReceiptLabel {}
                ReceiptValue {}
                ReceiptLabel {}
                ReceiptValue {}
                ReceiptLabel {}
                ReceiptValue {}
                ReceiptLabel {}
                ReceiptValue {}
                ReceiptRule {}
                ReceiptLabel { font.bold: true; color: "#f4f4f5"; font.pixelSize: 18 }
                ReceiptValue { color: "#ffc400"; font.pixelSize: 22 }
            }
        }
    }
}
