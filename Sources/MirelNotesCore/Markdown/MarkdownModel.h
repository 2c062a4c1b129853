#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The vocabulary in which the Markdown tokenizer describes a text: a tree of
// spans, each naming one construct, the stretch of text it covers and the
// spans nested inside it. Plain values, equal field by field.

enum class CheckboxState { unchecked, checked, indeterminate };

// 0, 1 and 2 in the order of the cases.
int intValue(CheckboxState state);
// 1 gives checked, 2 indeterminate, every other integer unchecked.
CheckboxState checkboxStateFromInt(int value);

// A table column's alignment; none for a separator cell without a colon and
// for every cell beyond the columns the separator row defines.
enum class ColumnAlign { left, center, right, none };

// The cases of SpanKind. Optional fields keep "absent" apart from "" and 0.
namespace SpanKinds {
struct Heading {
    int level = 1; // 1 to 6
    friend bool operator==(const Heading&, const Heading&) = default;
};
struct CodeBlock {
    std::optional<QString> language;
    friend bool operator==(const CodeBlock&, const CodeBlock&) = default;
};
struct Callout {
    QString type;
    std::optional<QString> title;
    friend bool operator==(const Callout&, const Callout&) = default;
};
struct ListItem {
    bool ordered = false;
    int indent = 0; // leading spaces divided by 2
    friend bool operator==(const ListItem&, const ListItem&) = default;
};
struct TableRow {
    bool isHeader = false;
    friend bool operator==(const TableRow&, const TableRow&) = default;
};
struct TableCell {
    ColumnAlign align = ColumnAlign::none;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};
struct TaskCheckbox {
    CheckboxState state = CheckboxState::unchecked;
    friend bool operator==(const TaskCheckbox&, const TaskCheckbox&) = default;
};
struct Link {
    QString url;
    friend bool operator==(const Link&, const Link&) = default;
};
struct Image {
    QString url;
    QString alt;
    friend bool operator==(const Image&, const Image&) = default;
};
struct Wikilink {
    QString target;
    friend bool operator==(const Wikilink&, const Wikilink&) = default;
};
struct WikiImage {
    QString target;
    friend bool operator==(const WikiImage&, const WikiImage&) = default;
};
struct AutoURL {
    QString url;
    friend bool operator==(const AutoURL&, const AutoURL&) = default;
};
struct Emoji {
    QString shortcode;         // as written, letter case kept
    std::optional<qint64> size; // absent when not given or not a 64-bit integer
    friend bool operator==(const Emoji&, const Emoji&) = default;
};

// The cases without a payload.
template <int Tag>
struct Bare {
    friend bool operator==(const Bare&, const Bare&) = default;
};
using Blockquote = Bare<0>;
using Table = Bare<1>;
using HorizontalRule = Bare<2>;
using Bold = Bare<3>;
using Italic = Bare<4>;
using BoldItalic = Bare<5>;
using Strikethrough = Bare<6>;
using Highlight = Bare<7>;
using InlineCode = Bare<8>;
using Marker = Bare<9>; // part of the vocabulary; the tokenizer never produces it
using Plain = Bare<10>; // a paragraph, a checkbox line or an HTML block line
using YamlBlock = Bare<11>;
} // namespace SpanKinds

using SpanKind = std::variant<SpanKinds::Heading, SpanKinds::CodeBlock, SpanKinds::Callout,
                              SpanKinds::ListItem, SpanKinds::TableRow, SpanKinds::TableCell,
                              SpanKinds::TaskCheckbox, SpanKinds::Link, SpanKinds::Image,
                              SpanKinds::Wikilink, SpanKinds::WikiImage, SpanKinds::AutoURL,
                              SpanKinds::Emoji, SpanKinds::Blockquote, SpanKinds::Table,
                              SpanKinds::HorizontalRule, SpanKinds::Bold, SpanKinds::Italic,
                              SpanKinds::BoldItalic, SpanKinds::Strikethrough, SpanKinds::Highlight,
                              SpanKinds::InlineCode, SpanKinds::Marker, SpanKinds::Plain,
                              SpanKinds::YamlBlock>;

// One recognised construct. range holds positions of the whole tokenized text
// (also when only a slice of it was tokenized); children lie inside it, in
// text order, without overlapping.
struct Span {
    SpanKind kind;
    TextRange range;
    std::vector<Span> children;

    friend bool operator==(const Span&, const Span&) = default;
};

// Appends a span built in the list's own storage where the compiler has
// parenthesised aggregate initialisation (a move and a destruction of a span
// each visit its kind's variant), else built aside and moved in.
template <typename Kind>
Span& emplaceSpan(std::vector<Span>& spans, Kind&& kind, TextRange range, std::vector<Span>&& children = {})
{
#if defined(__cpp_aggregate_paren_init)
    return spans.emplace_back(std::forward<Kind>(kind), range, std::move(children));
#else
    return spans.emplace_back(Span{std::forward<Kind>(kind), range, std::move(children)});
#endif
}
