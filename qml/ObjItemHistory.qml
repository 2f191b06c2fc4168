import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// A row template (`obj_item_history` in Main.qml), made from this file when its first row is made.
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

