import QtQuick

// The history screen's rows and the quick view's receipt (HistoryScreen.qml), each made from its own file
// when its first row is made. Named apart from the screen, which is made when first shown, so that the
// binder finds them at start.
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
