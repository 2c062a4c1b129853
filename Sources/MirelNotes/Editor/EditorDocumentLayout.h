#pragma once

#include "MirelNotes/Drawing/HeightIndex.h"

#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <QTextBlock>

#include <optional>
#include <utility>
#include <vector>

class QTextBlockFormat;
class QTextLayout;

// Lays the editor's document out paragraph by paragraph. An edit lays out only
// the paragraphs it touched; the paragraphs after it move through a height
// index instead of being walked, which Qt's own document layout does for every
// paragraph after the edit (about 3 ms per keystroke in a 100 KB note).
//
// Places text where Qt's layout places it, honouring what the renderer sets:
// block margins (a paragraph's top margin collapses with the one above's
// bottom margin; none above the first or below the last), left and right
// margins, first-line indents, line heights, alignment, unbreakable lines,
// direction, and the root frame's margins as the inset. The editor's document
// is one flow of plain paragraphs: tables, lists, floats and pages are not
// laid out.
//
// A new text that costs much to lay out (many paragraphs, or a few very long
// ones such as the rows of a wide table) is laid out lazily, as Qt's own
// layout does: the paragraphs of the first screens at once, the others given
// a height estimated from their length until something needs them (a paint,
// a hit test, the caret) or the view lays them out in idle slices
// (layOutSome). A width change or a restyle keeps an estimated paragraph
// estimated: a long note's styling then costs no layout of what nobody looks
// at. An edit that replaces much text (an undo over a whole table) lays out
// the first part of it and estimates the rest the same way.
class EditorDocumentLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // QTextEdit sets and reads the caret width through this property.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    explicit EditorDocumentLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    // Paragraphs laid out by the last change of the document.
    int lastLaidOutBlocks() const { return m_lastLaidOut; }
    // Whether a long new text is laid out lazily (on unless turned off).
    void setLaysOutLazily(bool lazily) { m_laysOutLazily = lazily; }
    // Paragraphs whose height is still an estimate.
    int estimatedBlocks() const { return m_estimated; }
    // Lays out estimated paragraphs for about budgetMs, from paragraph
    // `from` on, then from the top.
    void layOutSome(int from, double budgetMs);
    // Lays out the estimated paragraphs between two positions, so that what
    // is about to be shown sits where it will stay. During a paint the view
    // hears of the moved paragraphs on the next turn.
    void layOutBetween(int from, int to, bool duringPaint);
    // While deferred, a new document size reaches the view at most every
    // sizeReportIntervalMs: idle slices change it hundreds of times, each a
    // repaint of the scroll bar. reportSize() tells a pending one at once.
    void setSizeReportsDeferred(bool deferred) { m_sizeReportsDeferred = deferred; }
    void reportSize();
    // While held, a change of the document only lays every paragraph out as
    // an empty estimate; releasing lays the text out once, as a new one.
    void setHeld(bool held);
    static constexpr int sizeReportIntervalMs = 100;
    // The band of the document the view shows. A paragraph drawn inside it
    // keeps its shaped glyphs, so the repaints of typing and of the caret draw
    // them without shaping again; one a scroll left outside lets them go at
    // the next paint. Until the view tells, each paint's own area is the band.
    void setShownBand(double top, double bottom) { m_shownBand = {top, bottom}; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // The content box inside the root frame's margins.
    struct Column {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        double pageWidth = 0;
        bool operator==(const Column&) const = default;
    };
    // A paragraph's vertical extent: the collapsed margin above it and the
    // height of its lines; its right edge for the document's width.
    struct Box {
        double gap = 0;
        double flow = 0;
        double right = 0;
        bool estimated = false;
    };

    Column column() const;
    double scale() const;
    void layoutAll(bool newText);
    Box estimate(const QTextBlock& block) const;
    double estimatedFlow(const QTextBlock& block) const;
    // Lays out an estimated paragraph where it is needed.
    void realise(int index, const QTextBlock& block);
    void queueAnnounce();
    void recomputeWidest();
    void layoutRange(int first, int last, int oldLast);
    Box layoutBlock(const QTextBlock& block) const;
    void layoutLines(const QTextBlock& block, const QTextBlockFormat& format, Box& box) const;
    double gapAbove(const QTextBlock& block) const;
    void rebuildIndex();
    double blockTop(int index) const;
    QTextLayout* placed(const QTextBlock& block) const;
    void drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block, const QRectF& clip);
    void keepGlyphs(int index, QTextLayout& layout);
    void letGlyphsGoOutside(QPainter* painter, double top, double bottom);
    void letGlyphsGoBetween(QPainter* painter, int from, int to);
    void widenKept(int blocksAdded);
    int hitBlock(const QTextBlock& block, const QPointF& point, Qt::HitTestAccuracy accuracy, bool* exact) const;
    void announce(double changedTop, bool heightsMoved, double changedBottom);

    Column m_column;
    std::vector<Box> m_boxes;
    HeightIndex m_heights; // gap + flow of each paragraph
    QSizeF m_reportedSize;
    double m_widest = 0; // the largest right edge of any paragraph
    int m_estimated = 0;
    double m_estimatedLine = 0;      // the default font's line spacing
    double m_estimatedCharacter = 0; // and its average character width
    bool m_announceQueued = false;
    bool m_sizeReportsDeferred = false;
    QTimer m_sizeReport;
    bool m_held = false;
    bool m_changedWhileHeld = false;
    // The collapsed margin between the last two paragraph formats asked about.
    struct LastGap {
        int index = -1;
        int previousIndex = -1;
        double scale = 0;
        double gap = 0;
    };
    mutable LastGap m_lastGap;
    int m_someFrom = -1;  // where the last layOutSome was asked to start
    int m_someResume = 0; // and where it stopped
    bool m_laysOutLazily = true;
    int m_cursorWidth = 1;
    int m_lastLaidOut = 0;
    std::optional<std::pair<double, double>> m_shownBand;
    // The paragraphs that may keep shaped glyphs (none while first > last):
    // widened over an edit that adds or removes paragraphs, so that it still
    // holds every paragraph keeping them.
    int m_keptFirst = 0;
    int m_keptLast = -1;
};
