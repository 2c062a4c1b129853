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
class NoteTextMatcher {
public:
    explicit NoteTextMatcher(const QString& query);
    NoteTextMatcher(const NoteTextMatcher&) = delete;
    NoteTextMatcher& operator=(const NoteTextMatcher&) = delete;

    // The UTF-8 of every character outside ASCII whose lower case or composed
    // form holds an ASCII character (as KELVIN SIGN, which becomes "k").
    static const QList<QByteArray>& asciiFoldingCharacters();

    bool matchesName(const QString& name) const;
    // The file's text holds the query; a file that cannot be read or is not
    // strict UTF-8 does not.
    bool matchesFile(const QString& path) const;
    // False only when the bytes' folded text cannot hold the query.
    bool mayMatch(QByteArrayView bytes) const;

private:
    bool containsAsciiQuery(QByteArrayView bytes) const;

    QString foldedQuery;
    QByteArray asciiQuery; // lower case; empty when the bytes cannot decide
    std::array<qsizetype, 256> skip{}; // Horspool shift per byte of the text
};
