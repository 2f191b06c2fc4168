import QtQuick
import Taximeter 1.0
import QtQuick.Layouts

// One LED readout: a caption over a deep black window whose digit row C++ fills with glyphs.
// The row keeps its natural size and is scaled to fit, so long values shrink instead of overflowing.
ColumnLayout {
    id: win

    property string caption
    property string captionKey  // the language pack's key for the caption
    property color captionColor: Theme.caption
    property real maxScale: 1.0
    property int windowHeight: Theme.digitHeight + 24
    // Items shown at the left inside the window (e.g. the currency beside the fare).
    default property alias leading: leadingSlot.data
    // What the window shows before the meter first draws into it.
    property alias glyphs: digits.data

    spacing: 5

    Text {
        horizontalAlignment: Text.AlignLeft
        property string langKey: win.captionKey
        text: win.caption
        color: win.captionColor
        // A long caption (a translation) shrinks to the window's width (down to 10) rather than running
        // past it: the size worked out in C++, where Text.HorizontalFit would lay it out at each size it
        // tries; the layout sizes it by its full size, as it did that element.
        // Fitted from the first polish on (see FitGate): the grids pass it through narrow widths first.
        readonly property size fullSize: TextFit.lineSize(text, Theme.fontCaption, true, 1.6)
        FitGate { id: fit }
        font.pixelSize: fit.open ? TextFit.lineFit(text, Theme.fontCaption, true, 1.6, width, 10) : Theme.fontCaption
        font.bold: true
        font.letterSpacing: 1.6
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.preferredWidth: fullSize.width
        Layout.preferredHeight: fullSize.height
        Layout.leftMargin: 4
        Layout.rightMargin: 4
    }

    // SolidRectangles: in the meter screen's backdrop (they change only with the layout).
    SolidRectangle {
        id: glass
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: win.windowHeight
        Layout.minimumHeight: Theme.digitHeight * 0.6 + 12
        radius: 10
        color: Theme.glass
        // The digits read left to right in every language, the currency beside them as well.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        border.color: Theme.glassEdge
        border.width: 2

        // A faint sheen on the upper half, as on the glass of a real meter.
        SolidRectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 }
            height: parent.height * 0.45
            radius: 8
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#12ffffff" }
                GradientStop { position: 1.0; color: "#00ffffff" }
            }
        }

        Item {
            id: leadingSlot
            anchors { left: parent.left; leftMargin: 14; top: parent.top; bottom: parent.bottom }
            width: childrenRect.width
        }

        Row {
            id: digits
            objectName: "area_digit"
            height: Theme.digitHeight
            spacing: Theme.digitSpacing
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            transformOrigin: Item.Right
            scale: Math.min(win.maxScale,
                            (glass.width - leadingSlot.width - 44) / Math.max(1, width),
                            (glass.height - 16) / height)
        }
    }
}
