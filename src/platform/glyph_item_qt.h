#pragma once
// One LED glyph of the meter's display (Glyph in the scene): a Picture at the display's glyph size
// (Theme.digitWidth x Theme.digitHeight unless the scene or C++ sets another), centred in its row's
// height. An item of its own rather than a QML file: the readouts hold some fifty of them at start,
// and each made from a file carried its own context and three bindings.
#include "platform/picture_item_qt.h"

class GlyphItem : public PictureItem {
    Q_OBJECT
public:
    explicit GlyphItem(QQuickItem* parent = nullptr);

protected:
    void classBegin() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
};
