#pragma once

#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"
#include "MirelNotes/HistoryPanels/LineStartTable.h"
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class PreviewLineGeometry;

// The ruler beside a read-only preview: line numbers, the change marks as
// coloured bars, and, while the pointer rests on a deletion mark, a panel
// listing the deleted lines. It stands in the left margin of its preview's
// scroll area (its parent) and draws from the preview's line geometry, so it
// needs no copy of the text; without a geometry it paints only its
// background.
//
// Numbers follow line feeds: a wrapped line shows its number and mark on each
// of its rows, and a mark keyed 0 (before the first line) is never drawn.
class DiffGutterView : public QWidget {
    Q_OBJECT

public:
    // A row the last paint numbered or marked: its middle and its line.
    struct PaintedRow {
        double centreY = 0;
        qint64 line = 0;
        bool marked = false;
    };
    // A deletion mark's hover rectangle, in gutter coordinates, and its lines.
    struct DeletionHit {
        QRectF rect;
        QStringList lines;
    };

    // `geometry` may be null (no back end); the gutter then needs a parent to
    // stand in and paints only its background.
    DiffGutterView(std::unique_ptr<PreviewLineGeometry> geometry, QWidget* parent);
    ~DiffGutterView() override;

    bool showLineNumbers() const { return m_showLineNumbers; }
    bool showDiffMarkers() const { return m_showDiffMarkers; }
    // Each change sets the thickness, re-tiles and repaints.
    void setShowLineNumbers(bool show);
    void setShowDiffMarkers(bool show);
    int thickness() const;

    const GutterMarks& lineMarks() const { return m_lineMarks; }
    // Always clears the hover rectangles and repaints; an open panel stays.
    void setLineMarks(const GutterMarks& marks);

    QColor bgColor() const { return m_bgColor; }
    QColor lineColor() const { return m_lineColor; }
    bool isDark() const { return m_isDark; }
    void setBgColor(const QColor& color);
    void setLineColor(const QColor& color);
    void setIsDark(bool dark);

    // Told the first and last visible line one turn after each paint that
    // found text.
    std::function<void(qint64 first, qint64 last)> onVisibleRangeChanged;

    // Whether the gutter takes its room beside the text at all.
    bool isRulerVisible() const { return m_rulerVisible; }
    void setRulerVisible(bool visible);
    // Gives the text view's margin the gutter's thickness (none while hidden)
    // and lays the gutter over it, as tall as the viewport.
    void retile();

    const PreviewLineGeometry* lineGeometry() const { return m_geometry.get(); }
    const std::vector<DeletionHit>& deletionHitRects() const { return m_hits; }
    GutterHoverPanel* hoverPanel() const { return m_hoverPanel; }
    const std::vector<PaintedRow>& paintedRows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Painted {
        qint64 first = 0;
        qint64 last = 0;
    };
    std::optional<Painted> paintLines(QPainter& painter);
    void paintMark(QPainter& painter, const GutterMark& mark, double centreY, double height);
    void afterPaint(Painted painted);
    const LineStartTable& lineStarts();
    void openPanel(const DeletionHit& hit);
    void closePanel();
    void watchView();

    std::unique_ptr<PreviewLineGeometry> m_geometry;
    bool m_showLineNumbers = false;
    bool m_showDiffMarkers = false;
    bool m_rulerVisible = true;
    GutterMarks m_lineMarks;
    QColor m_bgColor;
    QColor m_lineColor;
    bool m_isDark = true;
    std::vector<DeletionHit> m_hits;
    std::vector<DeletionHit> m_paintingHits;
    std::vector<PaintedRow> m_rows;
    QPointer<GutterHoverPanel> m_hoverPanel;
    QString m_tableText;
    LineStartTable m_table;
};
