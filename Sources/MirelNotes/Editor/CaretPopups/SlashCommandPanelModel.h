#pragma once

#include "MirelNotes/Editor/CaretPopups/PopupListModel.h"
#include "MirelNotesCore/Markdown/SlashCommand.h"

// The slash list: the matching commands in menu order and the query that
// found them (kept, not shown).
class SlashCommandPanelModel : public PopupListModel {
    Q_OBJECT

public:
    using PopupListModel::PopupListModel;

    void refill(const QList<SlashCommand>& commands, const QString& query);
    const QList<SlashCommand>& commands() const { return m_commands; }
    const QString& query() const { return m_query; }
    qsizetype count() const override { return m_commands.size(); }

protected:
    QString rowText(qsizetype row) const override;

private:
    QList<SlashCommand> m_commands;
    QString m_query;
};
