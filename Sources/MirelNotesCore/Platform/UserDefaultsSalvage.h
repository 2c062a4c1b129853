#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What can still be read of a settings file that does not parse as a whole: a
// value nested deeper than the JSON reader goes, a file cut short, a byte that
// is not UTF-8. One damaged value must not cost every other setting, so the
// file's top-level object is walked entry by entry and each value is parsed on
// its own. The walk is one pass with a depth counter (no recursion), so any
// nesting and any size are read in linear time. Pure; any thread.
struct UserDefaultsSalvage {
    QJsonObject entries;     // every entry whose key and value could be read
    QStringList damagedKeys; // keys whose values could not be read, in file order
    // The file broke off (cut short, no longer an object's entries, or no
    // object at all) before its closing brace: any entry after the last one
    // read is lost.
    bool brokeOff = false;

    static UserDefaultsSalvage read(const QByteArray& bytes);

    // The settings that start from their defaults, in words for the user:
    // "a, b and every setting after c". Empty when nothing was lost.
    QString resetSettings() const;
};
