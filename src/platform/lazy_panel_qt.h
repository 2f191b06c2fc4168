#pragma once
// The holder of a panel made the first time it is shown (LazyPanel in the scene): an empty, hidden item
// filling its parent, carrying the panel's objectName and naming the file the panel is made from
// (`source`, relative to the scene file that declares the holder). The binder makes and binds it
// (binder_qt.cpp). An item of its own rather than a QML file: the scene holds a score of them at start.
#include <QQuickItem>
#include <QUrl>

class LazyPanelItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool lazyPanel READ lazy_panel CONSTANT)
    Q_PROPERTY(QUrl source READ source WRITE set_source NOTIFY sourceChanged)
public:
    explicit LazyPanelItem(QQuickItem* parent = nullptr);

    bool lazy_panel() const { return true; }
    QUrl source() const { return source_; }
    void set_source(const QUrl& s);

signals:
    void sourceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QUrl source_;
};
