#pragma once

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <utility>

// When a board column makes its card views: as they come into sight, a batch
// at a time, until those made reach one viewport below the one in sight. A
// column of thousands of cards then costs what the few shown cost.
namespace CardsInSight {

// Cards made at a time.
inline constexpr qsizetype batch = 40;
// The viewport's height taken before the column is shown: a tall screen's.
inline constexpr int firstSightHeight = 720;

// How far down the made cards should reach: below the viewport in sight by one
// more viewport.
inline int wantedHeight(const QScrollArea& scroll)
{
    const int viewport = scroll.viewport()->isVisible() ? scroll.viewport()->height() : firstSightHeight;
    return scroll.verticalScrollBar()->value() + 2 * viewport;
}

// Tells of each resize of the widget it watches; owned by that widget.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget& watched, std::function<void()> resized)
        : QObject(&watched)
        , m_resized(std::move(resized))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    const std::function<void()> m_resized;
};

// Calls `changed` whenever what the scroll area shows moves or resizes.
inline void follow(QScrollArea& scroll, const std::function<void()>& changed)
{
    QObject::connect(scroll.verticalScrollBar(), &QScrollBar::valueChanged, &scroll, [changed] { changed(); });
    new ResizeWatch(*scroll.viewport(), changed);
}

} // namespace CardsInSight
