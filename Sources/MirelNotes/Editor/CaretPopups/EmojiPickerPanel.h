#pragma once

#include "MirelNotes/Editor/CaretPopups/CaretPopupPanel.h"
#include "MirelNotes/Editor/CaretPopups/EmojiPickerModel.h"

#include <functional>

// The emoji list: the emoji at 18 pixels and ":" + shortcode + ":" per row.
// The typed search shows at most six rows and never scrolls; the whole table
// (the slash menu's "emoji" command) scrolls to follow the highlight.
class EmojiPickerPanel : public CaretPopupPanel {
    Q_OBJECT

public:
    using OnSelect = std::function<void(const EmojiData::Match&)>;

    explicit EmojiPickerPanel(QWidget* parent = nullptr);

    using QWidget::show;
    using QWidget::update;
    void show(const QList<EmojiData::Match>& results, const QRectF& near, OnSelect onSelect);
    void update(const QList<EmojiData::Match>& results);
    // Every shortcode of the table, in shortcode order.
    void showWholeTable(const QRectF& near, OnSelect onSelect);

    EmojiPickerModel& emojiModel() const { return *m_model; }

protected:
    void rowClicked(int row) override;

private:
    EmojiPickerPanel(EmojiPickerModel* model, QWidget* parent);

    EmojiPickerModel* m_model;
    OnSelect m_onSelect;
};
