#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>

// Whether a note's name or text holds a search query, ignoring case and
// treating canonically equivalent text as equal. Built once per search; its
// const members may then run on several threads at once.
//
// Decoding a note strictly and folding all of it is most of a search's cost,
// yet most notes do not hold the query. So for a query of ASCII characters
// without line breaks, the file's bytes are searched first, ignoring ASCII
// case: a folded text holds ASCII only where its bytes do, or where one of the
// few characters in `asciiFoldingCharacters` was. Only a file that passes that
// test (or any file, for any other query) is decoded and folded (TextCase::folded).
//
// The bytes also settle most matches: a byte match followed by an ASCII
// character (or the end) in a file of valid UTF-8 is a match of the folded
// text, since ASCII characters fold to themselves and compose with nothing
// before them; only a combining mark after the match could change it. Such a
// file is never decoded.
class NoteTextMatcher {
public:
    explicit NoteTextMatcher(const QString& query);
    NoteTextMatcher(const NoteTextMatcher&) = delete;
    NoteTextMatcher& operator=(const NoteTextMatcher&) = delete;

    // The UTF-8 of every character outside ASCII whose lower case or composed
    // form holds an ASCII character (as KELVIN SIGN, which becomes "k").
    static const QList<QByteArray>& asciiFoldingCharacters();

    bool matchesName(const QString& name) const;
    // A text already read (decoded) holds the query.
    bool matchesText(const QString& text) const;
    // The file's text holds the query; a file that cannot be read or is not
    // strict UTF-8 does not.
    bool matchesFile(const QString& path) const;
    // What a file's bytes tell: its folded text cannot hold the query (or it
    // is no UTF-8), certainly holds it, or only decoding and folding can tell.
    enum class ByteVerdict { absent, present, undecided };
    ByteVerdict checkBytes(QByteArrayView bytes) const;

private:
    // The ASCII query in the bytes, ignoring case: none, found only before
    // bytes outside ASCII, or found before an ASCII byte or the end.
    enum class AsciiFind { none, beforeNonAscii, settled };
    AsciiFind findAsciiQuery(QByteArrayView bytes) const;

    QString foldedQuery;
    QByteArray asciiQuery; // lower case; empty when the bytes cannot decide
    std::array<qsizetype, 256> skip{}; // Horspool shift per byte of the text
};
