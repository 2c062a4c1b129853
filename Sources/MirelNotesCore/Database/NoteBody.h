#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A note's text after its front matter, as the index keeps it: UTF-8,
// compressed when that makes it smaller. Ten thousand notes' bodies held as
// UTF-16 strings cost twice the vault's bytes; kept this way they cost a
// fraction of them, and a reader unpacks the one body it asks for. A value:
// two bodies are equal when their texts are.
class NoteBody {
    class Packer;

public:
    // While one lives on a thread, the bodies packed and read there share one
    // zstd context, kept between bodies, and its buffers: a walk that packs
    // thousands of notes holds one for its run, since setting up a context
    // for every note cost as much as compressing it. Outside one, each body sets
    // up its own, and nothing stays held once the walk is done. Scopes nest.
    class PackingScope {
    public:
        PackingScope();
        ~PackingScope();
        PackingScope(const PackingScope&) = delete;
        PackingScope& operator=(const PackingScope&) = delete;

    private:
        std::unique_ptr<Packer> m_packer; // none in a nested scope
    };

    NoteBody() = default;
    NoteBody(const QString& text) // NOLINT(google-explicit-constructor): a body is written as text
        : NoteBody(QStringView(text))
    {
    }
    // For a body that is part of a longer text, packed without a copy of its own.
    explicit NoteBody(QStringView text);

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
        compressedUtf8, // one zstd frame of the UTF-8 bytes, their size in its header
        utf16,        // a text UTF-8 cannot carry (a lone surrogate), kept as it is
    };

    // The packer of the innermost scope on this thread, if any.
    static Packer*& scopedPacker();

    QByteArray m_bytes; // empty for an empty text
};
