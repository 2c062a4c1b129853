#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// One event of the in-memory application log.
struct LogEntry {
    // Severity; the raw value is a single symbol, shown as the entry's icon.
    enum class Level { info, warning, error, cancelled, success };

    QUuid id;
    QDateTime timestamp;
    QString category;
    QString message;
    std::optional<QString> detail;
    Level level = Level::info;
    std::optional<double> duration; // seconds

    static LogEntry make(const QString& message, const QString& category, Level level,
                         const std::optional<QString>& detail = std::nullopt,
                         std::optional<double> duration = std::nullopt);

    static QString rawValue(Level level);
    // Exactly one of the five symbols gives a level; any other text gives none.
    static std::optional<Level> levelFromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(LogEntry)
