#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The fixed table of 420 emoji shortcodes: the inline tokenizer recognises a
// ":name:" only when the name is a key; the editor's emoji pop-up searches it.
// Built once on first use; afterwards every member is a read of immutable
// data, safe from any thread.
namespace EmojiData {

struct Match {
    QString shortcode;
    QString emoji;
    friend bool operator==(const Match&, const Match&) = default;
};

// Shortcode (lower-case ASCII) to emoji.
const QHash<QString, QString>& table();

// The emoji of a shortcode given without colons, in any letter case.
std::optional<QString> emoji(const QString& shortcode);

// Whether name, without colons and in any letter case, is a shortcode: the
// same answer as table().contains(name.toLower()), without building a string,
// since the tokenizer asks at every candidate in the text.
bool isShortcode(QStringView name);

// Every entry whose shortcode contains the lower-cased query: those that begin
// with it first, then the others, each group in code-point order of the
// shortcodes. An empty query finds nothing.
QList<Match> search(const QString& query);

} // namespace EmojiData
