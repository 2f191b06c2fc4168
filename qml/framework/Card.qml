import QtQuick
import Taximeter 1.0

// A raised rounded panel for overlay boxes.
Rectangle {
    color: Theme.surface
    radius: 18
    border.color: Theme.line
    border.width: 1
}
