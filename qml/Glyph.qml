import QtQuick
import Taximeter 1.0

// One LED glyph of the meter's display, at the display's glyph size.
Picture {
    width: 40   // Theme.digitWidth
    height: 72  // Theme.digitHeight
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    tint: "white"
}
