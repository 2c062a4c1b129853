#pragma once

#include "MirelNotes/Editor/CaretPopups/PopupListModel.h"
#include "MirelNotesCore/Markdown/EmojiData.h"

// The emoji list: the first six matches of the typed shortcode (the list
// never scrolls), or, opened from the slash menu, the whole table.
class EmojiPickerModel : public PopupListModel {
    Q_OBJECT

public:
    static constexpr qsizetype maxResults = 6;

    using PopupListModel::PopupListModel;

    void refill(const QList<EmojiData::Match>& results);
    void refillWithWholeTable(const QList<EmojiData::Match>& table);
    const QList<EmojiData::Match>& results() const { return m_results; }
    qsizetype count() const override { return m_results.size(); }

protected:
    QString rowText(qsizetype row) const override;

private:
    QList<EmojiData::Match> m_results;
};
