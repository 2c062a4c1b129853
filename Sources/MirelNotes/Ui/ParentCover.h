#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps an overlay covering the whole of its parent, whichever parent takes it
// in and however that parent is resized: overlays are placed in the shade and
// in other windows alike, and no layout manages them.
class ParentCover : public QObject {
    Q_OBJECT

public:
    // Owned by the overlay; lives as long as it does.
    static void install(QWidget& overlay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ParentCover(QWidget& overlay);
    void watchParent();
    void cover();

    QWidget& m_overlay;
    QPointer<QWidget> m_parent;
};
