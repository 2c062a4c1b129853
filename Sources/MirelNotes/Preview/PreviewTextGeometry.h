#pragma once

#include "MirelNotes/Drawing/TextGeometry.h"

#include <QPointF>

class ParagraphLayouts;

// The newer preview's layout answering the shared drawing passes' questions,
// in document coordinates (the text inset included). Lines are laid out on
// demand, as the passes ask for them.
class PreviewTextGeometry : public TextGeometry {
public:
    PreviewTextGeometry(ParagraphLayouts& layouts, QPointF inset);

    qsizetype length() const override;
    std::vector<Line> lines(TextRange range) const override;
    double xAt(qsizetype position, const Line& line) const override;
    std::vector<Paragraph> paragraphs(double top, double bottom) const override;

private:
    Line lineOf(qsizetype paragraph, int lineNumber) const;
    void appendLines(qsizetype paragraph, TextRange range, std::vector<Line>& out) const;

    ParagraphLayouts& m_layouts;
    QPointF m_inset;
};
