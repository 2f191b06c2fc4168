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

    // The tier screen's rows (TierScreen.qml), declared apart from the screen, which is made when first
    // shown: the binder finds the rows' templates at start.
    QtObject {
        objectName: "templates"

        // A tier row, and the default-price row (C++ hides its delete button). Tapping the row edits it.
        property url obj_item_km: "ObjItemKm.qml"

        // The first row: opens the form for a new tier.
        property url obj_item_km_add: "ObjItemKmAdd.qml"
    }

    // The history screen's rows and the quick view's receipt (HistoryScreen.qml), each made from its own
    // file when its first row is made; here for the same reason.
    QtObject {
        objectName: "templates"

        // One trip; C++ sets the background colour by the entry number. Every row is this tall. What a
        // driver looks for leads: when (the date and time) and how much (the fare), then the distance and
        // the running time; the three actions below.
        property url obj_item_history: "ObjItemHistory.qml"

        // The invoice in the quick-view list box, as a receipt: the summary, then a column of labels and
        // a column of figures (in a monospace face, so digits stand under digits), the total last below a
        // rule. C++ fills the pairs in order, txt_receipt_label and txt_receipt_value, and hides the rows
        // an invoice lacks. The columns mirror in a right-to-left language.
        property url obj_quick_view: "ObjQuickView.qml"
    }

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
