import QtQuick

// A panel made the first time it is shown, not at start: C++ makes `panel` inside this holder, binds
// what is in it, and from then on shows and hides the holder. A hidden holder costs an empty item.
// The holder carries the panel's objectName; the panel's own root needs none.
Item {
    readonly property bool lazyPanel: true
    property Component panel
    anchors.fill: parent
    visible: false
}
