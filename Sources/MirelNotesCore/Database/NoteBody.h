#pragma once

#include <QByteArray>
#include <QString>

// A note's text after its front matter, as the index keeps it: UTF-8,
// deflated when that makes it smaller. Ten thousand notes' bodies held as
// UTF-16 strings cost twice the vault's bytes; kept this way they cost a
// fraction of them, and a reader unpacks the one body it asks for. A value:
// two bodies are equal when their texts are.
class NoteBody {
public:
    NoteBody() = default;
    NoteBody(const QString& text); // NOLINT(google-explicit-constructor): a body is written as text

    QString text() const;
    operator QString() const { return text(); } // NOLINT(google-explicit-constructor): read as text
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { *this = NoteBody(); }

    // The bytes held, for measuring the index.
    qsizetype packedSize() const { return m_bytes.size(); }

    friend bool operator==(const NoteBody&, const NoteBody&) = default;
    friend bool operator==(const NoteBody& body, const QString& text) { return body.text() == text; }

private:
    // The first byte held says how the rest is packed: a field beside the
    // bytes would cost a whole word in each of the index's records.
    enum class Packing : char {
        utf8,
        deflatedUtf8,
        utf16, // a text UTF-8 cannot carry (a lone surrogate), kept as it is
    };

    QByteArray m_bytes; // empty for an empty text
};
