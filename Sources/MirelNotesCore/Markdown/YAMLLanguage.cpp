#include "YAMLLanguage.h"

#include <algorithm>

namespace {

// Exact, case-sensitive matches. "~" is listed, but a word starts only at a
// letter or "_", so a lone "~" is never looked up and stays uncoloured.
const QSet<QString>& boolNull()
{
    static const QSet<QString> words{
        "true", "false", "null", "~",   "yes",  "no",    "on",   "off", "True", "False", "Null",
        "Yes",  "No",    "On",   "Off", "TRUE", "FALSE", "NULL", "YES", "NO",   "ON",    "OFF",
    };
    return words;
}

// One pass over one block of YAML. It colours what a reader wants to see at a
// glance and validates nothing.
class YamlScanner {
public:
    explicit YamlScanner(const QString& code)
        : text(code)
    {
    }

    QList<SyntaxToken> run()
    {
        qsizetype p = 0;
        while (p < text.size())
            p = scanAt(p);
        return tokens;
    }

private:
    // Applies the first rule that fits at p; returns where scanning goes on.
    qsizetype scanAt(qsizetype p)
    {
        if (text.isChar(p, u'\n') || text.isChar(p, u' ') || text.isChar(p, u'\t'))
            return p + 1;
        if (text.isChar(p, u'#'))
            return add(SyntaxTokenKind::comment, p, text.lineEnd(p, text.size()));
        if (startsDocumentMarker(p))
            return add(SyntaxTokenKind::keyword, p, text.lineEnd(p, text.size()));
        if (isSequenceMarker(p))
            return add(SyntaxTokenKind::operator_, p, p + 1);
        if (text.isChar(p, u'&'))
            return add(SyntaxTokenKind::type, p, nodeNameEnd(p));
        if (text.isChar(p, u'*'))
            return add(SyntaxTokenKind::function, p, nodeNameEnd(p));
        if (text.isChar(p, u'!'))
            return add(SyntaxTokenKind::type, p, tagEnd(p));
        if (text.isChar(p, u'"'))
            return addDoubleQuoted(p, SyntaxHighlighter::quotedStringEnd(text, p, u'"'));
        if (text.isChar(p, u'\''))
            return add(SyntaxTokenKind::string, p, singleQuotedEnd(p));
        if (SyntaxHighlighter::startsNumber(text, p))
            return add(SyntaxTokenKind::number, p, numberEnd(p));
        if (text.isLetter(p) || text.isChar(p, u'_'))
            return addWord(p, wordEnd(p));
        return text.next(p);
    }

    qsizetype add(SyntaxTokenKind kind, qsizetype start, qsizetype end)
    {
        tokens.append({kind, {start, end}});
        return end;
    }

    // "---" or "...", which then runs to the end of its line.
    bool startsDocumentMarker(qsizetype p) const
    {
        return text.startsWith(p, u"---", text.size()) || text.startsWith(p, u"...", text.size());
    }

    bool isSequenceMarker(qsizetype p) const
    {
        return text.isChar(p, u'-')
               && (p + 1 == text.size() || text.isChar(p + 1, u' ') || text.isChar(p + 1, u'\n'));
    }

    // Anchors and aliases end before white space or a flow separator.
    qsizetype nodeNameEnd(qsizetype p) const
    {
        qsizetype i = text.next(p);
        while (i < text.size() && !text.isWhiteSpace(i) && !text.isChar(i, u',') && !text.isChar(i, u'}')
               && !text.isChar(i, u']'))
            i = text.next(i);
        return i;
    }

    // A tag ends before white space or a comma; "}" and "]" belong to it.
    qsizetype tagEnd(qsizetype p) const
    {
        qsizetype i = text.next(p);
        if (text.isChar(i, u'!'))
            i = text.next(i);
        while (i < text.size() && !text.isWhiteSpace(i) && !text.isChar(i, u','))
            i = text.next(i);
        return i;
    }

    // Two single quotes in a row are an escaped quote inside the scalar.
    qsizetype singleQuotedEnd(qsizetype open) const
    {
        qsizetype i = text.next(open);
        while (i < text.size()) {
            if (text.isChar(i, u'\n'))
                return i;
            if (text.isChar(i, u'\'')) {
                if (!text.isChar(i + 1, u'\''))
                    return i + 1;
                i += 2;
            } else {
                i = text.next(i);
            }
        }
        return text.size();
    }

    qsizetype numberEnd(qsizetype p) const
    {
        qsizetype i = text.next(p);
        while (i < text.size() && (text.isNumeric(i) || isOneOf(i, u"._eE+-")))
            i = text.next(i);
        return i;
    }

    qsizetype wordEnd(qsizetype p) const
    {
        qsizetype i = text.next(p);
        while (i < text.size() && (text.isLetter(i) || text.isNumeric(i) || isOneOf(i, u"_-.")))
            i = text.next(i);
        return i;
    }

    bool isOneOf(qsizetype i, QStringView characters) const
    {
        return std::any_of(characters.begin(), characters.end(),
                           [&](QChar c) { return text.isChar(i, c.unicode()); });
    }

    // True when spaces and tabs, then ":" and one of `after` (or the end of
    // the code) follow the scalar that ends at `end`. The look-ahead stops at
    // the first other character, so the scan stays linear.
    bool isFollowedByKeyColon(qsizetype end, QStringView after) const
    {
        qsizetype i = end;
        while (text.isChar(i, u' ') || text.isChar(i, u'\t'))
            ++i;
        if (!text.isChar(i, u':'))
            return false;
        const qsizetype next = i + 1;
        // A CR LF after the colon is one character that starts with a carriage
        // return; it ends a key as a lone carriage return does.
        return next == text.size() || isOneOf(next, after) || text.codePoint(next) == U'\r';
    }

    qsizetype addDoubleQuoted(qsizetype start, qsizetype end)
    {
        const bool isKey = isFollowedByKeyColon(end, u" \n");
        return add(isKey ? SyntaxTokenKind::property : SyntaxTokenKind::string, start, end);
    }

    qsizetype addWord(qsizetype start, qsizetype end)
    {
        if (isFollowedByKeyColon(end, u" \n#"))
            add(SyntaxTokenKind::property, start, end);
        else if (boolNull().contains(text.string({start, end})))
            add(SyntaxTokenKind::keyword, start, end);
        return end;
    }

    const TextClusters text;
    QList<SyntaxToken> tokens;
};

QList<SyntaxToken> tokenizeYaml(const QString& code)
{
    return YamlScanner(code).run();
}

} // namespace

YAMLLanguage::YAMLLanguage()
{
    lineCommentPrefix = QStringLiteral("#");
    customTokenize = tokenizeYaml;
}
