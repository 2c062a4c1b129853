/*
 * Replaces the commands and the query between beginRefill and endRefill, so the row count never
 * changes outside a refill.
 */
#include "SlashCommandPanelModel.h"

void SlashCommandPanelModel::refill(const QList<SlashCommand>& commands, const QString& query)
{
    beginRefill();
    m_commands = commands;
    m_query = query;
    endRefill();
}

QString SlashCommandPanelModel::rowText(qsizetype row) const
{
    return m_commands.at(row).label + QStringLiteral(" /") + m_commands.at(row).name;
}
