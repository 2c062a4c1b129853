#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The pure half of "git cat-file --batch": taking lines and bodies from the bytes
// read so far, and reading an answer's header.
namespace CatFileProtocol {

struct Header {
    enum class Kind {
        object, // "<hash> <type> <size>": a body of `size` bytes and a newline follow
        missing, // no such object; nothing follows
        bad, // fewer than two fields
        unparseable, // anything else
    };
    Kind kind = Kind::unparseable;
    qint64 size = 0;
};

// Whether a name can be sent as one request line. A line feed or NUL would split
// it, and git drops a carriage return before the line feed, so any of them would
// fetch another object than the one named.
bool isSendable(const QString& objectName);

// The header line answering `request`. git answers a missing name with the name
// and " missing"; that is recognised as a whole, so a name with blanks is no
// longer taken for a header with a third field.
Header parseHeader(const QString& header, const QString& request);

// Takes the bytes before the first line feed, and the line feed, from the front of
// `buffer`; nothing while no line feed has arrived.
std::optional<QByteArray> takeLine(QByteArray& buffer);

// Takes the first `count` bytes from the front of `buffer`; nothing while fewer
// have arrived.
std::optional<QByteArray> takeBytes(QByteArray& buffer, qint64 count);

} // namespace CatFileProtocol
