import QtQuick

// The tier screen's rows (TierScreen.qml). Declared apart from the screen, which is made when first
// shown: the rows' templates are checked at start, so they must be there before it.
QtObject {
    objectName: "templates"

    // A tier row, and the default-price row (C++ hides its delete button). Tapping the row edits it.
    property url obj_item_km: "ObjItemKm.qml"

    // The first row: opens the form for a new tier.
    property url obj_item_km_add: "ObjItemKmAdd.qml"
}
