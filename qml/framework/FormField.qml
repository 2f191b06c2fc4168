import QtQuick
import QtQuick.Controls.Basic
import Taximeter 1.0

// A text field of the framework's panels and forms; C++ sets its content kind (a masked password, a
// number, an e-mail address, a telephone number) and its placeholder.
TextField {
    horizontalAlignment: TextInput.AlignLeft
    id: field
    implicitHeight: 56
    font.pixelSize: 18
    color: Theme.text
    selectionColor: Theme.accent
    selectedTextColor: Theme.inkOnAccent
    placeholderTextColor: "#6c6f78"
    passwordCharacter: "\u2022"
    leftPadding: 14
    rightPadding: 14
    background: Rectangle {
        radius: 12
        color: Theme.glass
        border.width: 2
        border.color: field.activeFocus ? Theme.accent : Theme.glassEdge
    }
}
