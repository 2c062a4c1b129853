/*
 * Shows emoji in a caret pop-up, either the matches of a search or the whole table, and hands the
 * clicked match to the callback of the latest opening. The three ways of filling it set the
 * scrolling mode first, then refill the model, then place or resize the panel. That order matters:
 * the refill signals the highlight at once, and the base class reacts by the mode then in force.
 */
#include "EmojiPickerPanel.h"

#include "MirelNotes/Editor/CaretPopups/PopupRowDelegate.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int rowHeight = 32;
constexpr double emojiFrameWidth = 24;
constexpr double spacing = 10;

class EmojiRowDelegate : public PopupRowDelegate {
public:
    using PopupRowDelegate::PopupRowDelegate;

protected:
    void paintContent(QPainter& painter, const QRectF& content, const PopupListModel& model, int row,
                      bool highlighted) const override
    {
        // Valid because the panel's constructor gives this delegate an EmojiPickerModel.
        const EmojiData::Match& match = static_cast<const EmojiPickerModel&>(model).results().at(row);
        painter.setFont(systemFont(18));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(content.left(), content.top(), emojiFrameWidth, content.height()), Qt::AlignCenter,
                         match.emoji);
        painter.setFont(monospacedFont(13));
        painter.setPen(highlighted ? QColor(Qt::white) : grey(0.75));
        // The shortcode starts 34 from the left, after the emoji's frame of 24 and the gap of 10,
        // so shortcodes line up however wide the emoji is.
        painter.drawText(content.adjusted(emojiFrameWidth + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         u':' + match.shortcode + u':');
    }
};

QList<EmojiData::Match> wholeTable()
{
    const QHash<QString, QString>& table = EmojiData::table();
    QList<EmojiData::Match> all;
    all.reserve(table.size());
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        all.append({entry.key(), entry.value()});
    // QHash iterates in no defined order, so without the sort the rows could be arranged
    // differently from one run to the next.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.shortcode < b.shortcode; });
    return all;
}

} // namespace

// Creates the model first so that the base class and m_model share one object.
EmojiPickerPanel::EmojiPickerPanel(QWidget* parent)
    : EmojiPickerPanel(new EmojiPickerModel, parent)
{
}

EmojiPickerPanel::EmojiPickerPanel(EmojiPickerModel* model, QWidget* parent)
    : CaretPopupPanel(CaretPopups::PopupList::emoji, model, new EmojiRowDelegate(rowHeight, nullptr),
                      QSize(260, 200), parent)
    , m_model(model)
{
    setScrollsToHighlight(false);
}

void EmojiPickerPanel::show(const QList<EmojiData::Match>& results, const QRectF& near, OnSelect onSelect)
{
    m_onSelect = std::move(onSelect);
    setScrollsToHighlight(false);
    m_model->refill(results);
    present(near);
}

void EmojiPickerPanel::update(const QList<EmojiData::Match>& results)
{
    // Typing after the whole table was shown turns the list back into a short search, which does
    // not scroll.
    setScrollsToHighlight(false);
    m_model->refill(results);
    refresh();
}

void EmojiPickerPanel::showWholeTable(const QRectF& near, OnSelect onSelect)
{
    // Collected and sorted at the first opening only; later openings reuse the list.
    static const QList<EmojiData::Match> table = wholeTable();
    m_onSelect = std::move(onSelect);
    setScrollsToHighlight(true);
    m_model->refillWithWholeTable(table);
    present(near);
}

void EmojiPickerPanel::rowClicked(int row)
{
    // Keeps at() within the list and avoids calling an empty callback, which would throw.
    if (row >= 0 && row < m_model->count() && m_onSelect)
        m_onSelect(m_model->results().at(row));
}
