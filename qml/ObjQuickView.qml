import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// A row template (`obj_quick_view` in Main.qml), made from this file when its first row is made.
Item {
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

