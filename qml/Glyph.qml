import QtQuick
import Taximeter 1.0

// One LED glyph of the meter's display, at the display's glyph size.
Picture {
    width: Theme.digitWidth
    height: Theme.digitHeight
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    tint: "white"
}
