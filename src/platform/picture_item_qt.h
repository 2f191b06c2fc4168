#pragma once
// The one item type that shows pictures: draws a Picture scaled to the item, multiplied by a tint colour.
// An item is a textured quad whose texture is shared by every item showing the same picture, tint and
// size, so a glyph that changes its digit only swaps the texture it draws; each texture is painted once,
// as a painted item would paint its own. The software scene graph draws the texture's pixmap as it would
// draw a painted item's.
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

#include "platform/image.h"

class PictureItem : public QQuickPaintedItem {
    Q_OBJECT
    // An asset name (":/assets/NAME.png"); lets the scene give static icons their picture.
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY sourceChanged)
    Q_PROPERTY(QColor tint READ tint WRITE set_tint NOTIFY tintChanged)
    Q_PROPERTY(bool preserveAspect READ preserve_aspect WRITE set_preserve_aspect)
public:
    explicit PictureItem(QQuickItem* parent = nullptr);

    QString source() const { return source_; }
    void set_source(const QString& s);
    QColor tint() const { return tint_; }
    void set_tint(const QColor& c);
    bool preserve_aspect() const { return preserve_aspect_; }
    void set_preserve_aspect(bool v);

    const PictureRef& picture() const { return picture_; }
    void set_picture(PictureRef p);

    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

signals:
    void sourceChanged();
    void tintChanged();

private:
    void rebuild();
    QImage tinted() const;  // the picture times the tint, at the picture's size
    QString source_;
    QColor tint_{Qt::white};
    bool preserve_aspect_ = false;
    PictureRef picture_;
};

// The scene's own types, as Taximeter 1.0: Picture, Glyph, SolidRectangle, Backdrop, LazyPanel, the Theme
// singleton (qml/Theme.qml) and TextFit.
void register_scene_types();
