import QtQuick
import Taximeter 1.0
import "framework"

// The scene's root. C++ sizes it to the window, finds elements by objectName and wires all behaviour;
// this file and its parts only lay out and style.
Item {
    id: root
    width: 480
    height: 854

    // Set from C++ for a right-to-left language: the layout mirrors, but for what keeps its order.
    // Texts say Text.AlignLeft, which the mirroring turns to the right: left to itself, a text aligns by
    // its own letters, and an Arabic name would sit at the right of an English list.
    property bool rightToLeft: false
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

    // The meter's two layouts, as the orientation watcher (on the scene object orientation_meter) shows
    // one set and hides the other: the readouts over the trip controls, or the controls beside them.
    Item {
        id: portraitLayout
        objectName: "layout_portrait"
    }
    Item {
        id: landscapeLayout
        objectName: "layout_landscape"
        visible: false
    }
    QtObject {
        objectName: "orientation_meter"
        property list<Item> emp_portrait: [portraitLayout]
        property list<Item> emp_Landscape: [landscapeLayout]
        property bool is_load_on_start: true
    }

    // The screens are drawn for a short side of at least 480 px. A smaller window (a 360 x 640 phone, a
    // phone turned to 640 x 360) draws them smaller as a whole rather than squeezing them: squeezed, the
    // header lost its title and GPS state, texts were cut and the history and tier buttons fell off the
    // bottom of the screen.
    Item {
        id: stage
        readonly property real fit: Math.min(1, Math.min(root.width, root.height) / 480)
        width: root.width / fit
        height: root.height / fit
        scale: fit
        transformOrigin: Item.TopLeft

        MeterScreen {
            anchors.fill: parent
            wide: landscapeLayout.visible && !portraitLayout.visible
        }

        // Made the first time each is shown (their files are read then); the holder carries the
        // screen's name and hides it.
        LazyPanel { objectName: "panel_setting"; source: "SettingsScreen.qml" }
        LazyPanel { objectName: "panel_km"; source: "TierScreen.qml" }
        LazyPanel { objectName: "panel_history"; source: "HistoryScreen.qml" }

        // The framework's boxes: messages, lists, loading, search and the exit prompt, over everything.
        Overlay {
            anchors.fill: parent
            z: 100
            visible: false
        }
    }

    // The rows of the tier and history screens, here so that they are there at start.
    TierRows {}
    HistoryRows {}

    // Templates refer to no id outside themselves: C++ creates them in the context of their parent.
    QtObject {
        objectName: "templates"

        // One LED glyph; C++ sets `source` ("glyph_0".."glyph_12") and may resize it (the 140x10 bar).
        property Component obj_digit_n: Component {
            Glyph {}
        }

        // One row of the currency list: the symbol and the code; the whole row is the button.
        property url item_currency: "ItemCurrency.qml"
    }
}
