#pragma once
// The still part of a screen drawn once: the SolidRectangles of the screen (its body, the boxes of its
// readouts and buttons) are rendered together into one texture, which is drawn as a single unblended
// layer in every frame until one of them changes. A software rasterizer (llvmpipe) otherwise shades
// the window about three times over in every frame for a screen whose boxes never change.
//
// The Backdrop is the screen's first child (over nothing, under everything): it takes every
// SolidRectangle in its parent's subtree, in the order Qt Quick would draw them. This keeps the pixels
// only where nothing else the screen draws lies under one of them, as in a screen whose texts and
// pictures sit on its boxes. With the software scene graph (which redraws only what changed) it draws
// nothing and the rectangles draw themselves; so they do while the backdrop does not lie on whole
// pixels of the window at full opacity (a scaled or fading screen), where a texture would not give the
// pixels they draw.
#include <QPointer>
#include <QQuickItem>
#include <memory>
#include <vector>

class SolidRectangle;

class Backdrop : public QQuickItem {
    Q_OBJECT
public:
    explicit Backdrop(QQuickItem* parent = nullptr);
    ~Backdrop() override;

    // The Backdrop that takes `item` (a sibling of one of its ancestors), or none.
    static Backdrop* for_item(QQuickItem* item);
    void add(SolidRectangle* r);
    void remove(SolidRectangle* r);
    // Whether the last frame drew the rectangles from the texture (read once that frame is done).
    bool drawn_from_texture() const { return drawn_; }
    // Whether the rectangles are drawn into the texture in this frame (read during its sync).
    bool takes_members() const { return takes_; }

    struct Shared;  // what the item and its node both reach on the render thread

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void sync_members();  // on the render thread, while the GUI thread waits
    void check_placement();  // on the render thread, first in each sync

    std::vector<QPointer<SolidRectangle>> members_;
    bool order_stale_ = true;
    std::shared_ptr<Shared> shared_;
    QMetaObject::Connection sync_, before_sync_;
    bool drawn_ = false;
    bool takes_ = false;
};
