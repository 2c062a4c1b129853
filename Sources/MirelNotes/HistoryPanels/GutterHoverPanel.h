#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

class GutterDeletedLinesView;

// The small floating panel beside a deletion mark: a frameless top-level that
// takes no focus, holding the deleted lines with a shadow. It stands 8 px
// right of the mark's hover rectangle, centred on it, and never taller or
// wider than the screen.
class GutterHoverPanel : public QWidget {
    Q_OBJECT

public:
    // `anchor` is the hover rectangle in global coordinates.
    GutterHoverPanel(const QStringList& lines, bool dark, const QRect& anchor);

    const GutterDeletedLinesView& content() const { return *m_content; }
    // Where the card (without its shadow's room) stands, in global coordinates.
    QRect cardGeometry() const;

private:
    GutterDeletedLinesView* m_content = nullptr;
};
