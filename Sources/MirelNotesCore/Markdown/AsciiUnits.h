#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>
#include <QStringView>

// A text read where its lines hold only ASCII code units and no carriage
// return (see LineFacts::ascii): there each unit is a cluster of its own, so
// the line tests read the units alone instead of asking the cluster table at
// every step. It answers, inside such a line, the questions of TextClusters
// those tests ask, with the same answers.
class AsciiUnits {
public:
    explicit AsciiUnits(const QString& text)
        : m_text(text)
        , m_units(reinterpret_cast<const char16_t*>(text.constData()))
    {
    }

    char16_t unit(qsizetype pos) const { return m_units[pos]; }
    qsizetype next(qsizetype pos) const { return pos + 1; }
    qsizetype previous(qsizetype pos) const { return pos - 1; }
    bool isChar(qsizetype pos, char16_t c) const { return m_units[pos] == c; }
    bool isHorizontalSpace(qsizetype pos) const { return m_units[pos] == u' ' || m_units[pos] == u'\t'; }
    bool isWhiteSpace(qsizetype pos) const { return m_units[pos] == u' ' || (m_units[pos] >= u'\t' && m_units[pos] <= u'\r'); }
    bool isLetter(qsizetype pos) const { return (m_units[pos] | 0x20) >= u'a' && (m_units[pos] | 0x20) <= u'z'; }
    bool isNumeric(qsizetype pos) const { return m_units[pos] >= u'0' && m_units[pos] <= u'9'; }
    // True when the units from pos read literal, ending at or before limit.
    bool startsWith(qsizetype pos, const char16_t* literal, qsizetype limit) const
    {
        for (; *literal != 0; ++literal, ++pos) {
            if (pos >= limit || m_units[pos] != *literal)
                return false;
        }
        return true;
    }
    // range without leading and trailing spaces and tabs.
    TextRange trimmed(TextRange range) const
    {
        while (range.start < range.end && isHorizontalSpace(range.start))
            ++range.start;
        while (range.end > range.start && isHorizontalSpace(range.end - 1))
            --range.end;
        return range;
    }
    QStringView view(TextRange range) const { return QStringView(m_text).mid(range.start, range.length()); }

private:
    const QString& m_text;
    const char16_t* m_units;
};
