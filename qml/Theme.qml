pragma Singleton
import QtQuick

// The meter's colours and sizes in one place: one instance, read as Theme.accent by every scene file
// (registered as Taximeter.Theme).
QtObject {
    // Body and surfaces: near-black so the digit windows read as the brightest thing on screen.
    readonly property color body: "#0d0e11"
    readonly property color bodyEdge: "#15161b"
    readonly property color surface: "#1c1d22"
    readonly property color surfaceRaised: "#25272e"
    readonly property color surfacePressed: "#33363f"
    readonly property color line: "#30323a"
    readonly property color glass: "#000000"
    readonly property color glassEdge: "#2b2d34"

    // Taxi yellow: the one accent, for the primary action and the headings that matter.
    readonly property color accent: "#ffc400"
    readonly property color accentPressed: "#d9a600"
    readonly property color inkOnAccent: "#141414"
    readonly property color danger: "#ff5a4f"

    readonly property color text: "#f4f4f5"
    readonly property color textDim: "#a3a6ae"
    readonly property color caption: "#b8bbc3"

    readonly property int radius: 14
    readonly property int margin: 12
    readonly property int touch: 64       // smallest touch target, comfortable with a glove
    readonly property int fontCaption: 13
    readonly property int fontBody: 18
    readonly property int fontTitle: 22
    readonly property int fontMinimum: 12  // the smallest a text shrinks to fit: still read at a glance

    // Digit template size: 9 glyphs with 4 px spacing fit a 480 px wide window.
    readonly property int digitWidth: 40
    readonly property int digitHeight: 72
    readonly property int digitSpacing: 4
}
