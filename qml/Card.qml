import QtQuick

// A raised rounded panel for overlay boxes.
Rectangle {
    Theme { id: theme }
    color: theme.surface
    radius: 18
    border.color: theme.line
    border.width: 1
}
