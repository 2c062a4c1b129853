#pragma once

#include "MirelNotes/Drawing/HeightIndex.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class StyleStore;

// One QTextLayout per paragraph of a text, built only when asked for, with
// the lines placed by hand from the store's paragraph style. Paragraphs not
// laid out yet keep an estimated height in the height index; building a
// layout records its real height there.
//
// A paragraph is a line of the text without its line feed; the line feed
// belongs to the paragraph it ends. Positions are the text's UTF-16 offsets.
class ParagraphLayouts {
public:
    ParagraphLayouts();

    // Replaces the text: every layout goes and every height is estimated.
    void setText(const QString& text);
    // The store the formats come from; it must hold the same text (or none).
    void setStore(const StyleStore* store) { m_store = store; }
    // The font of characters the store does not style.
    void setDefaultFont(const QFont& font);
    // The column the lines fill. A change drops every layout (heights stay,
    // as estimates, until each paragraph is laid out again).
    void setColumnWidth(double width);
    double columnWidth() const { return m_columnWidth; }

    const QString& text() const { return m_text; }
    qsizetype count() const { return static_cast<qsizetype>(m_starts.size()); }
    // The paragraph's characters without its line feed.
    TextRange range(qsizetype index) const;
    // The paragraph holding offset (the last one for the end of the text).
    qsizetype indexAt(qsizetype offset) const;

    // The paragraph's layout, built and placed on first use.
    const QTextLayout& layout(qsizetype index);
    bool isBuilt(qsizetype index) const { return m_layouts[size_t(index)] != nullptr; }

    // Drops the layouts of the paragraphs that meet a changed range.
    void invalidate(TextRange changed);
    // Frees every layout outside [first, last].
    void releaseOutside(qsizetype first, qsizetype last);

    // The paragraph's style in the store (the default without one).
    ParagraphStyle style(qsizetype index) const;
    // The box of one laid-out line, in the paragraph's own coordinates: the
    // line's x and width, its y, and the height its style gives it.
    QRectF lineRect(qsizetype index, const QTextLine& line) const;

    const HeightIndex& heights() const { return m_heights; }
    // How many layouts were built since the text was set, and how many are held.
    qsizetype layoutsBuilt() const { return m_built; }
    qsizetype layoutsHeld() const { return static_cast<qsizetype>(m_held.size()); }

    // Breaks layout into lines and places them for a column columnWidth wide;
    // returns the paragraph's height, spacing before and after included.
    static double placeLines(QTextLayout& layout, const ParagraphStyle& paragraph, double columnWidth);
    // The x and width of a line of the paragraph (the first or a later one).
    static std::pair<double, double> lineBox(const ParagraphStyle& style, bool firstLine, double columnWidth);
    // The height of one line whose natural height is natural.
    static double lineHeight(const ParagraphStyle& style, double natural);

private:
    double estimate(qsizetype index) const;
    std::unique_ptr<QTextLayout> build(qsizetype index, double& height) const;
    QList<QTextLayout::FormatRange> formats(TextRange paragraph) const;

    QString m_text;
    std::vector<qsizetype> m_starts;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::set<qsizetype> m_held;
    HeightIndex m_heights;
    const StyleStore* m_store = nullptr;
    QFont m_font;
    double m_columnWidth = 600;
    double m_lineEstimate = 19;
    double m_charEstimate = 8;
    qsizetype m_built = 0;
};
