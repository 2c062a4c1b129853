#include "DisplayText.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace {

// Wider than any row; longer texts are cut before measuring, which keeps a name
// of thousands of characters as cheap as a short one.
constexpr qsizetype measuredLength = 1000;
constexpr char16_t replacement = 0xFFFD;

bool isBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

char16_t visibleStandIn(char16_t c)
{
    if (c < 0x20)
        return char16_t(0x2400 + c);
    if (c == 0x7F)
        return 0x2421;
    if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isBidiControl(c))
        return replacement;
    return c;
}

// Elided to the width; nothing where not even one character fits (Qt leaves a
// lone character as it is).
QString fitted(const QString& text, const QFontMetrics& metrics, int width)
{
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    return metrics.horizontalAdvance(shown) <= width ? shown : QString();
}

} // namespace

namespace DisplayText {

QString visible(const QString& text)
{
    QString result = text.left(measuredLength);
    for (QChar& c : result)
        c = QChar(visibleStandIn(c.unicode()));
    if (text.size() > measuredLength)
        result.append(QChar(0x2026));
    return result;
}

QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines)
{
    if (width < 1 || maxLines < 1)
        return {};
    const QString shown = visible(text);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        const QString rest = shown.mid(line.textStart());
        if (last) {
            lines.append(fitted(rest, QFontMetrics(font), width));
            break;
        }
        // A line holds at least one character, even one wider than the width.
        lines.append(fitted(shown.mid(line.textStart(), line.textLength()).trimmed(), QFontMetrics(font), width));
    }
    layout.endLayout();
    return lines;
}

QString elided(const QString& text, const QFont& font, int width)
{
    if (width < 1)
        return {};
    return fitted(visible(text), QFontMetrics(font), width);
}

} // namespace DisplayText
