#pragma once

#include "MirelNotes/Drawing/TextGeometry.h"

#include <functional>
#include <utility>

class QTextBlock;
class QTextDocument;
class QTextLine;

// TextGeometry of a QTextDocument laid out by its own document layout: a
// line's rectangle is its QTextLine rectangle moved by its block's bounding
// rectangle. The text's inset is the root frame's margin, so the document's
// coordinates are the view's, with the gutter left of the margin.
class DocumentGeometry : public TextGeometry {
public:
    explicit DocumentGeometry(const QTextDocument& document);

    qsizetype length() const override;
    std::vector<Line> lines(TextRange range) const override;
    double xAt(qsizetype position, const Line& line) const override;
    std::vector<Paragraph> paragraphs(double top, double bottom) const override;
    // Every paint asks it: the paragraphs are walked as paragraphs() walks
    // them, without building their first lines.
    std::optional<TextRange> charactersIn(double top, double bottom) const override;

private:
    // The first block whose bottom lies below y (a binary search: blocks are
    // stacked in text order).
    QTextBlock firstBlockBelow(double y) const;
    QRectF blockRect(const QTextBlock& block) const;
    Line lineOf(const QTextBlock& block, const QTextLine& line) const;
    // The top and bottom of the room a line takes in its block's layout.
    static std::pair<double, double> lineRoom(const QTextBlock& block, const QTextLine& line);
    void appendLines(const QTextBlock& block, TextRange range, std::vector<Line>& out) const;
    bool isTrailingEmptyBlock(const QTextBlock& block) const;
    // Calls visit with each paragraph of the text meeting the band, in order.
    void forEachParagraphIn(double top, double bottom, const std::function<void(const QTextBlock&)>& visit) const;

    const QTextDocument& m_document;
};
