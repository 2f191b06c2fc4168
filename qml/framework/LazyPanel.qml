import QtQuick

// A panel made the first time it is shown, not at start: C++ makes the file `source` names inside this
// holder, binds what is in it, and from then on shows and hides the holder. Until then the file is not
// even read, and the holder costs an empty item. The holder carries the panel's objectName; the
// panel's own root needs none.
Item {
    readonly property bool lazyPanel: true
    property url source
    anchors.fill: parent
    visible: false
}
