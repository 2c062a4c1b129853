#include "LogRowStyle.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"

namespace LogRowStyle {

QColor categoryColor(const QString& category)
{
    if (category == QLatin1String("fileIO"))
        return ShadeStyle::color(SystemColors::blue(), categoryTagOpacity);
    if (category == QLatin1String("saves"))
        return ShadeStyle::color(SystemColors::green(), categoryTagOpacity);
    if (category == QLatin1String("conflicts"))
        return ShadeStyle::color(SystemColors::orange(), categoryTagOpacity);
    return ShadeStyle::color(SystemColors::gray(), categoryTagOpacity);
}

LevelStyle levelStyle(LogEntry::Level level)
{
    const QString symbol = LogEntry::rawValue(level);
    switch (level) {
    case LogEntry::Level::info: return {symbol, secondaryText(), primaryText()};
    case LogEntry::Level::warning: {
        const QColor orange = ShadeStyle::color(SystemColors::orange());
        return {symbol, orange, orange};
    }
    case LogEntry::Level::error: {
        const QColor red = ShadeStyle::color(SystemColors::red());
        return {symbol, red, red};
    }
    case LogEntry::Level::cancelled: {
        const QColor blue = QColor::fromRgbF(0.35f, 0.6f, 0.95f);
        return {symbol, blue, blue};
    }
    case LogEntry::Level::success: {
        const QColor green = QColor::fromRgbF(0.25f, 0.8f, 0.45f);
        return {symbol, green, green};
    }
    }
    return {symbol, secondaryText(), primaryText()};
}

QString timeText(const QDateTime& timestamp)
{
    return timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString oneLine(const QString& message)
{
    QString line = message.left(maxShownCharacters);
    if (!line.isEmpty() && line.back().isHighSurrogate())
        line.chop(1); // never half a character at the cut
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QColor primaryText()
{
    return ShadeStyle::primaryText(true);
}

QColor secondaryText()
{
    return ShadeStyle::secondaryText(true);
}

} // namespace LogRowStyle
