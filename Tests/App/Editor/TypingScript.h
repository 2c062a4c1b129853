#pragma once

// Random typing at the editor: a script of keys (characters of Markdown lines,
// Return, Tab, Shift-Tab, Backspace, arrows, selections) decoded from bytes,
// sent to a real editor as key events, and after each key a comparison with
// what the editing functions make of the text before it. Shared by the
// editor's typing tests and the fuzz target that replays its corpus.
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotesCore/Editing/BacktickPairing.h"
#include "MirelNotesCore/Editing/LineContinuation.h"
#include "MirelNotesCore/Editing/TableCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace TypingScript {

// Lines a user types into notes. No "/" or ":": those open the caret pop-ups,
// whose keys are not the text's.
inline const QStringList& corpus()
{
    static const QStringList lines{
        QStringLiteral("# Title"),     QStringLiteral("## Shopping"),     QStringLiteral("- milk"),
        QStringLiteral("bread"),       QStringLiteral("[ ] call Bob"),    QStringLiteral("- [x] done"),
        QStringLiteral("1. first"),    QStringLiteral("> quoted"),        QStringLiteral("| a | b |"),
        QStringLiteral("| --- | --- |"), QStringLiteral("| 1 | 2 |"),     QStringLiteral("```"),
        QStringLiteral("echo hi"),     QStringLiteral("`code`"),          QStringLiteral("This is **bold** text"),
        QStringLiteral("*it* and ~~x~~"), QStringLiteral("  - nested"),   QStringLiteral("caf\u00e9 \u00fc"),
    };
    return lines;
}

enum class Kind { line, character, returnKey, tab, backtab, backspace, left, right, up, down, shiftLeft, shiftRight, home, end };
inline constexpr int kindCount = 14;

struct Action {
    Kind kind = Kind::line;
    QString text; // what a line or character action types
};

// Two bytes per action: its kind, and which corpus line (or which of its
// characters) it types. Lines come four times as often as any other key.
inline std::vector<Action> decode(const std::uint8_t* data, std::size_t size, std::size_t maxActions = 60)
{
    std::vector<Action> actions;
    for (std::size_t i = 0; i + 1 < size && actions.size() < maxActions; i += 2) {
        const int pick = data[i] % (kindCount + 3);
        const Kind kind = pick >= kindCount ? Kind::line : Kind(pick);
        const QString& line = corpus().at(data[i + 1] % corpus().size());
        Action action{kind, {}};
        if (kind == Kind::line)
            action.text = line;
        else if (kind == Kind::character)
            action.text = line.at(data[i + 1] / corpus().size() % line.size());
        actions.push_back(action);
    }
    return actions;
}

inline void sendKey(QWidget& view, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&view, &release);
}

inline QString replaced(const QString& text, TextSelection selection, const QString& with)
{
    return text.left(selection.position) + with + text.mid(selection.end());
}

// One typed character: the backtick rule where it applies, else the character over the selection;
// a caret after a full table row's closing pipe types into the row's last cell.
inline QString expectedAfterCharacter(const EditorTextView& view, QChar typed)
{
    const QString before = view.text();
    TextSelection at = view.selection();
    if (at.isEmpty()) {
        if (const std::optional<qsizetype> place =
                TableEditing::typingPlaceInTable(before, at.position, view.tableFullRange()))
            at = TextSelection::caret(*place);
    }
    if (typed == u'`') {
        if (const std::optional<EditStep> step =
                BacktickPairing::insertText(before, at, QStringLiteral("`"), view.editingContext()))
            return step->applied(before);
    }
    return replaced(before, at, QString(typed));
}

// The text a key that moves or selects may leave: the same, or the caret's
// table re-aligned, which moves only spaces, tabs, dashes and pipes and drops
// nothing a user typed from its line.
inline QString typedCharacters(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        QString kept;
        for (const QChar c : line) {
            if (c != u' ' && c != u'\t' && c != u'-' && c != u'|')
                kept += c;
        }
        lines.append(kept);
    }
    return lines.join(u'\n');
}

struct Typing {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text; // what the keyboard reports the key types
};

inline Typing keyOf(Kind kind)
{
    switch (kind) {
    case Kind::returnKey: return {Qt::Key_Return, {}, QStringLiteral("\r")};
    case Kind::tab: return {Qt::Key_Tab, {}, QStringLiteral("\t")};
    case Kind::backtab: return {Qt::Key_Backtab, Qt::ShiftModifier, {}};
    case Kind::backspace: return {Qt::Key_Backspace, {}, QStringLiteral("\b")};
    case Kind::left: return {Qt::Key_Left, {}, {}};
    case Kind::right: return {Qt::Key_Right, {}, {}};
    case Kind::up: return {Qt::Key_Up, {}, {}};
    case Kind::down: return {Qt::Key_Down, {}, {}};
    case Kind::shiftLeft: return {Qt::Key_Left, Qt::ShiftModifier, {}};
    case Kind::shiftRight: return {Qt::Key_Right, Qt::ShiftModifier, {}};
    case Kind::home: return {Qt::Key_Home, {}, {}};
    case Kind::end: return {Qt::Key_End, {}, {}};
    case Kind::line:
    case Kind::character: break;
    }
    return {};
}

// What a key other than a typed character must leave, when that is fixed; none
// for the keys that only move (checked by typedCharacters) and for Backspace
// over a selection (it may widen over hidden markers, checked apart).
inline std::optional<QString> expectedAfterKey(const EditorTextView& view, Kind kind)
{
    const QString before = view.text();
    const TextSelection selection = view.selection();
    std::optional<EditStep> step;
    switch (kind) {
    case Kind::returnKey:
        step = LineContinuation::insertNewline(before, selection, view.editingContext());
        return step ? step->applied(before) : replaced(before, selection, QStringLiteral("\n"));
    case Kind::tab:
        if (view.isInTable())
            return std::nullopt; // the next cell: a move
        step = LineContinuation::insertTab(before, selection);
        return step ? step->applied(before) : replaced(before, selection, QStringLiteral("\t"));
    case Kind::backtab:
        if (view.isInTable())
            return std::nullopt;
        step = LineContinuation::insertBacktab(before, selection);
        return step ? step->applied(before) : before;
    case Kind::backspace: {
        if (!selection.isEmpty())
            return std::nullopt;
        const qsizetype p = selection.position;
        if (p == 0)
            return before;
        const qsizetype width = p >= 2 && before.at(p - 1).isLowSurrogate() && before.at(p - 2).isHighSurrogate() ? 2 : 1;
        return before.left(p - width) + before.mid(p);
    }
    default:
        return std::nullopt;
    }
}

// Backspace over a selection removes one stretch covering it, nothing else.
inline bool removesOneStretchOver(const QString& before, const QString& after, TextSelection selection)
{
    const qsizetype removed = before.size() - after.size();
    if (removed < selection.length)
        return false;
    for (qsizetype start = std::max<qsizetype>(0, selection.end() - removed); start <= selection.position; ++start) {
        if (before.left(start) + before.mid(start + removed) == after)
            return true;
    }
    return false;
}

inline QString describe(const QString& label, const QString& before, const QString& expected, const QString& actual)
{
    const auto quoted = [](QString text) { return QStringLiteral("\"") + text.replace(u'\n', QStringLiteral("\\n")) + u'"'; };
    return label + QStringLiteral("\n  before:   ") + quoted(before) + QStringLiteral("\n  expected: ") + quoted(expected)
        + QStringLiteral("\n  actual:   ") + quoted(actual);
}

// Sends one character as the keyboard does, and checks the result.
inline std::optional<QString> typeCharacter(EditorTextView& view, QChar c)
{
    const QString before = view.text();
    const QString expected = expectedAfterCharacter(view, c);
    sendKey(view, c == u'`' ? int(Qt::Key_QuoteLeft) : int(c.toUpper().unicode()), {}, QString(c));
    if (view.text() != expected)
        return describe(QStringLiteral("typed '") + c + u'\'', before, expected, view.text());
    return std::nullopt;
}

// Runs the script on the view; the first key whose result is wrong is described.
inline std::optional<QString> run(EditorTextView& view, const std::vector<Action>& actions)
{
    for (const Action& action : actions) {
        if (action.kind == Kind::line || action.kind == Kind::character) {
            for (const QChar c : action.text) {
                if (std::optional<QString> problem = typeCharacter(view, c))
                    return problem;
            }
            continue;
        }
        const QString before = view.text();
        const TextSelection selection = view.selection();
        const std::optional<QString> expected = expectedAfterKey(view, action.kind);
        const Typing key = keyOf(action.kind);
        sendKey(view, key.key, key.modifiers, key.text);
        const QString after = view.text();
        if (expected && after != *expected)
            return describe(QStringLiteral("key %1").arg(int(action.kind)), before, *expected, after);
        if (!expected && action.kind == Kind::backspace && !removesOneStretchOver(before, after, selection))
            return describe(QStringLiteral("backspace over a selection"), before, QStringLiteral("one stretch removed"), after);
        if (!expected && action.kind != Kind::backspace && typedCharacters(after) != typedCharacters(before))
            return describe(QStringLiteral("move %1").arg(int(action.kind)), before, before, after);
    }
    return std::nullopt;
}

} // namespace TypingScript
