#pragma once

#include <QColor>
#include <QLabel>

#include <optional>

// A card board card's title: plain text wrapped to the label's width. A done
// card's title is struck through with a line of its own colour, fainter than
// the text, which a struck-out font cannot draw (its line takes the text's).
class KanbanCardTitle : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The strike line's colour; none draws no line.
    void setStrike(std::optional<QColor> color);
    std::optional<QColor> strike() const { return m_strike; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_strike;
};
