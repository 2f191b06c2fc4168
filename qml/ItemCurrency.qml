import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Taximeter 1.0
import "framework"

// A row template (`item_currency` of Main.qml), made from this file when its first row is made.
T.AbstractButton {
    id: currencyRow
    objectName: "click"
    Accessible.role: Accessible.Button
    Accessible.name: currencyRowCode.text + " " + currencyRowSymbol.text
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
        id: currencyRowSymbol
        text: "$"
        // Anchored, not placed by x, so the row mirrors in a right-to-left language.
        anchors { left: parent.left; leftMargin: 18; top: parent.top; bottom: parent.bottom }
        width: 72
        verticalAlignment: Text.AlignVCenter
        color: "#ffc400"
        font.pixelSize: 26
        font.bold: true
        // A long symbol ("Mex$") shrinks to the column rather than being cut to "Me…".
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        objectName: "txt_name_currency"
        id: currencyRowCode
        horizontalAlignment: Text.AlignLeft
        text: "USD"
        anchors { left: parent.left; leftMargin: 106; right: parent.right; rightMargin: 18; top: parent.top; bottom: parent.bottom }
        verticalAlignment: Text.AlignVCenter
        color: "#f4f4f5"
        font.pixelSize: 20
        font.bold: true
        elide: Text.ElideRight
    }
}

