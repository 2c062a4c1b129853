#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The Markdown prefixes that Return continues, read from one line (without its
// break). Indent is the run of U+0020 at the line's start; tabs are not indent.
// `current` is the prefix as it stands (indent included), `continuation` what a
// new line receives. A prefix is whole characters: a marker whose last space
// carries a combining mark is no marker.

struct ListPrefixInfo {
    QString current;
    QString continuation;
    bool isCheckboxList = false;
    // False for a numbered item whose number has no 64-bit successor: it is
    // still an item (Tab indents it), but Return does not continue it, and its
    // continuation is empty.
    bool hasSuccessor = true;

    friend bool operator==(const ListPrefixInfo&, const ListPrefixInfo&) = default;
};

struct LinePrefixInfo {
    QString current;
    QString continuation;

    friend bool operator==(const LinePrefixInfo&, const LinePrefixInfo&) = default;
};

// "- ", "* ", "+ ", "• " (continued as "- "), with or without a checkbox
// ("[ ]", "[x]", "[X]", "[-]" and a space; continued unchecked), and numbered
// items "N. " (ASCII digits that fit a signed 64-bit number, continued as N + 1
// without leading zeros).
std::optional<ListPrefixInfo> listPrefixInfo(QStringView line);
// "[ ] ", "[x] ", "[X] " or "[-] " after the indent, continued as "[ ] ".
std::optional<LinePrefixInfo> standaloneCheckboxPrefixInfo(QStringView line);
// "> " after the indent; only the first quote level counts.
std::optional<LinePrefixInfo> blockquotePrefixInfo(QStringView line);
