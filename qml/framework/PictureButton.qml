import QtQuick
import Taximeter 1.0

// IconButton's look with a picture and no label (the meter's header buttons, its apps button): the
// picture centred in the button, as IconButton's layout centres it in its padding. No layout, label or
// fit of its own to make and settle at start. The same `clicked()`, `down`, `paint` and Button role.
Item {
    id: control

    signal clicked()
    readonly property bool down: tap.containsPress
    property real padding: 10
    property real horizontalPadding: padding + 2

    property string iconSource
    property color iconTint: Theme.text
    property int iconSize: 36
    property color fill: Theme.surfaceRaised
    property color fillDown: Theme.surfacePressed
    property color edge: Theme.line
    // Set by C++: white is the plain look, another colour marks the button (the gamepad's highlight).
    property color paint: "white"
    readonly property bool marked: !Qt.colorEqual(paint, "white")
    // The inner picture's objectName, for the buttons whose picture C++ changes.
    property string iconObjectName
    // What screen readers and UI automation call it.
    property string accessibleName

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: control.clicked()

    implicitWidth: Math.max(Theme.touch, iconSize + 2 * horizontalPadding)
    implicitHeight: Math.max(Theme.touch, iconSize + 2 * padding)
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

    // Centred in the whole button: its padding is the same on either side.
    Picture {
        objectName: control.iconObjectName
        anchors.centerIn: parent
        width: control.iconSize
        height: control.iconSize
        source: control.iconSource
        tint: control.iconTint
        preserveAspect: true
    }

    // A tap: pressed and let go on the button. It takes no focus from a field being edited.
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: control.clicked()
    }
}
