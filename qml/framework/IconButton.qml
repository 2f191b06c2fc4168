import QtQuick
import QtQuick.Layouts
import Taximeter 1.0

// A touch button: a picture and a label, side by side or stacked. Behaviour is wired from C++.
// Made of Qt Quick's own items, not a Controls button: the meter screen is all such buttons, and this
// way the Controls plugins are loaded with the first panel that uses them, not at start. It keeps a
// Controls button's geometry (padding, its sides 2 px wider) and what C++ and screen readers use of
// one: `clicked()`, `down`, the Button role and its press action.
Item {
    id: control

    signal clicked()
    readonly property bool down: tap.containsPress
    property real padding: 10
    property real horizontalPadding: padding + 2
    readonly property real leftPadding: horizontalPadding
    readonly property real rightPadding: horizontalPadding
    readonly property real topPadding: padding
    readonly property real bottomPadding: padding
    readonly property real availableWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property real availableHeight: Math.max(0, height - topPadding - bottomPadding)

    property string iconSource
    property color iconTint: Theme.text
    property int iconSize: 36
    property string label
    property string labelKey
    property color labelColor: Theme.text
    property int labelSize: Theme.fontBody
    property bool stacked: false
    property color fill: Theme.surfaceRaised
    property color fillDown: Theme.surfacePressed
    property color edge: Theme.line
    // Set by C++: white is the plain look, another colour marks the button (the gamepad's highlight).
    property color paint: "white"
    readonly property bool marked: !Qt.colorEqual(paint, "white")
    // objectNames for the inner picture and label, for the buttons whose insides C++ changes.
    property string iconObjectName
    property string labelObjectName
    // What screen readers and UI automation call it: the label shown, or this for a picture-only button.
    property string accessibleName

    Accessible.role: Accessible.Button
    Accessible.name: labelText.text !== "" ? labelText.text : accessibleName
    Accessible.onPressAction: control.clicked()

    implicitWidth: Math.max(Theme.touch, content.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.touch, content.implicitHeight + topPadding + bottomPadding)
    // A button C++ has disabled fades back rather than vanishing.
    opacity: enabled ? 1.0 : 0.4

    // A SolidRectangle: in a screen with a Backdrop it is drawn with the screen's other boxes.
    SolidRectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: control.down ? control.fillDown : control.fill
        border.color: control.marked ? control.paint : control.edge
        border.width: control.marked ? 3 : 1
    }

    Item {
        id: content
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight
        implicitWidth: grid.implicitWidth
        implicitHeight: grid.implicitHeight

        GridLayout {
            id: grid
            anchors.centerIn: parent
            columns: control.stacked ? 1 : 2
            rowSpacing: 6
            columnSpacing: 12

            Picture {
                objectName: control.iconObjectName
                source: control.iconSource
                tint: control.iconTint
                preserveAspect: true
                visible: control.iconSource !== ""
                Layout.preferredWidth: control.iconSize
                Layout.preferredHeight: control.iconSize
                // Text's names for Qt's values: an expression looks its names up when it runs, and the Qt
                // namespace's table of thousands is built at its first look-up (6 M instructions at start).
                Layout.alignment: Text.AlignHCenter | Text.AlignVCenter
            }
            Text {
                id: labelText
                objectName: control.labelObjectName
                // The language pack's key for the label; empty: the label is set by code or fixed.
                property string langKey: control.labelKey
                text: control.label
                visible: control.label !== ""
                color: control.labelColor
                // The longest word sets the size: a word is never broken, so it must fit on its line. Fitted
                // from the first polish on (see FitGate), when the button has the width it keeps.
                FitGate { id: fit }
                font.pixelSize: fit.open ? TextFit.wordFit(text, control.labelSize, true, Layout.maximumWidth, minimumPixelSize) : control.labelSize
                font.bold: true
                // Narrow buttons wrap a two-word label rather than cut it, and shrink one that two lines
                // cannot hold (a long word, a long translation) down to a size still read at a glance.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                // Shrunk only when the label has the height its lines need: a layout narrowing it to wrap gives
                // it first the one line's height of its old width, and it would search sizes it then grows out of.
                fontSizeMode: fit.open && height >= Math.min(implicitHeight, Layout.maximumHeight, 1.5 * TextFit.lineSize(text, font.pixelSize, true, 0).height) ? Text.Fit : Text.FixedSize
                minimumPixelSize: Math.min(control.labelSize, Theme.fontMinimum)
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                Layout.maximumWidth: control.availableWidth - (control.stacked || control.iconSource === "" ? 0 : control.iconSize + grid.columnSpacing)
                Layout.maximumHeight: control.availableHeight - (control.stacked && control.iconSource !== "" ? control.iconSize + grid.rowSpacing : 0)
                Layout.alignment: Text.AlignHCenter | Text.AlignVCenter
            }
        }
    }

    // A tap: pressed and let go on the button. It takes no focus from a field being edited.
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: control.clicked()
    }
}
