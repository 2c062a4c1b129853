#pragma once

#include "TextClusters.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One entry of the editor's slash menu: what it is called, how it is shown and
// the Markdown it inserts at the caret.
struct SlashCommand {
    // Makes the text to insert; only the date commands read the date and time.
    using Expansion = QString (*)(const QDateTime& now);

    QString name;  // lower case, unique; matched against what follows the "/"
    QString label; // the menu title, also searched
    QString icon;  // symbol name; the GUI maps it to a bundled icon
    Expansion expand = nullptr;
    // Caret position after insertion, in UTF-16 units from the start of the
    // inserted text; none puts the caret after it.
    std::optional<qsizetype> cursorOffset;

    // Commands are identified by name alone.
    bool operator==(const SlashCommand& other) const { return name == other.name; }

    static const SlashCommand& table();
    static const SlashCommand& date();
    static const SlashCommand& dateTime();
    static const SlashCommand& heading1();
    static const SlashCommand& heading2();
    static const SlashCommand& heading3();
    static const SlashCommand& bulletList();
    static const SlashCommand& numberedList();
    static const SlashCommand& taskList();
    static const SlashCommand& checkbox();
    static const SlashCommand& codeBlock();
    static const SlashCommand& callout();
    static const SlashCommand& quote();
    static const SlashCommand& horizontalRule();
    static const SlashCommand& link();
    static const SlashCommand& image();
    static const SlashCommand& emojiPicker();
    static const SlashCommand& kitchenSink();

    // The eighteen commands above, in menu order.
    static const QList<SlashCommand>& allCommands();

    // A sample note that shows most of what the renderer styles (42 lines, no
    // final line feed).
    static const QString& kitchenSinkMarkdown();
};

// The text tests behind the editor's slash menu. Line prefixes are the text from
// the start of the caret's paragraph to the caret.
namespace SlashCommands {

// True when the prefix, without surrounding spaces, tabs and other space
// separators (line breaks are kept), is exactly "/".
bool shouldTrigger(const QString& linePrefix);

// What follows the last "/" character of the prefix; empty without one.
QString query(const QString& linePrefix);

// The commands whose name starts with the lower-cased query or whose label,
// lower-cased, contains it, in menu order. An empty query gives them all.
QList<SlashCommand> filter(const QString& query);

// The "/" and the query typed after it, which the chosen command replaces, in
// UTF-16 units of the text the caret location counts in; the empty range at the
// caret when the prefix holds no "/".
TextRange replaceRange(const QString& linePrefix, qsizetype cursorLocation);

} // namespace SlashCommands
