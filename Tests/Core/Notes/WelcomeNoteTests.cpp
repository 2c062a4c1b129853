/*
 * Holds the welcome guide's text to the rest of the application: its outline, its shortcut table,
 * the names it uses and its desktop vocabulary. Each test takes the text afresh from
 * WelcomeNote::text() and shares no state with the others. One helper reduces the text to its
 * heading lines; the other spells default key bindings as chords, which are then searched for in
 * the text. The searches are case-sensitive substring matches, so rewording the guide or changing
 * a default shortcut can fail a test here.
 */
#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/EditorShortcuts.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The heading lines outside code blocks, in order.
QStringList headings(const QString& text)
{
    QStringList found;
    bool inFence = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A fence line flips the state and is never a heading itself, so a # line inside a code
        // sample is skipped. A fence left open would hide the headings after it, up to the next
        // fence line.
        if (line.startsWith(QStringLiteral("```")))
            inFence = !inFence;
        else if (!inFence && line.startsWith(QLatin1Char('#')))
            found << line;
    }
    return found;
}

// A binding as this desktop names it: Command, Option and Control are pressed
// as Ctrl, Alt and Super.
QString linuxChord(const KeyBinding& binding)
{
    // Key codes that the shortcuts below may use. A code missing here comes out as "?", so a
    // default moved to a new key needs an entry before its chord can match the guide.
    static const QHash<qint64, QString> keys{
        {4, QStringLiteral("H")},    {11, QStringLiteral("B")},   {13, QStringLiteral("W")},
        {14, QStringLiteral("E")},   {17, QStringLiteral("T")},   {18, QStringLiteral("1")},
        {34, QStringLiteral("I")},   {40, QStringLiteral("K")},   {44, QStringLiteral("/")},
        {47, QStringLiteral(".")},   {48, QStringLiteral("Tab")}, {125, QStringLiteral("Down")},
        {126, QStringLiteral("Up")},
    };
    QStringList parts;
    // The order of these checks is the order in the chord, and the guide must write it the same
    // way because the match is textual: command and shift with code 14 give "Ctrl+Shift+E", never
    // "Shift+Ctrl+E".
    if (binding.modifiers & KeyBinding::command)
        parts << QStringLiteral("Ctrl");
    if (binding.modifiers & KeyBinding::option)
        parts << QStringLiteral("Alt");
    if (binding.modifiers & KeyBinding::control)
        parts << QStringLiteral("Super");
    if (binding.modifiers & KeyBinding::shift)
        parts << QStringLiteral("Shift");
    parts << keys.value(binding.keyCode, QStringLiteral("?"));
    return parts.join(QLatin1Char('+'));
}

TEST(WelcomeNote, FollowsTheOutline)
{
    const QString text = WelcomeNote::text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Mirel Notes\n\n")));
    // The title read from the first heading has to equal the note's base name, so the two must be
    // changed together.
    EXPECT_EQ(NoteNaming::headingTitle(text), WelcomeNote::baseName);
    const QStringList expected{
        QStringLiteral("# Mirel Notes"),
        QStringLiteral("## Getting Started"),
        QStringLiteral("## Keyboard Shortcuts"),
        QStringLiteral("### Checkbox Behaviour"),
        QStringLiteral("## Text Formatting"),
        QStringLiteral("## Headings"),
        QStringLiteral("### A Third-Level Heading"),
        QStringLiteral("#### A Fourth-Level Heading"),
        QStringLiteral("## Lists"),
        QStringLiteral("## Checkboxes"),
        QStringLiteral("## Tables"),
        QStringLiteral("### Table with Checkboxes"),
        QStringLiteral("### Wider Table"),
        QStringLiteral("## Blockquotes"),
        QStringLiteral("## Code Blocks"),
        QStringLiteral("## Horizontal Rules"),
        QStringLiteral("## Wikilinks"),
        QStringLiteral("## Preferences"),
    };
    EXPECT_EQ(headings(text), expected);
    // Trimming drops the final newline; without it the last element of the split would be an empty
    // string, not the closing line.
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.last().startsWith(QLatin1Char('*')) && lines.last().endsWith(QLatin1Char('*')));
    EXPECT_TRUE(text.endsWith(QStringLiteral(".*\n")));
    // An unpaired surrogate does not survive the trip through UTF-8, so equality shows that the
    // text can be encoded without loss.
    EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
}

TEST(WelcomeNote, ShortcutTableHasSixteenRows)
{
    const QString text = WelcomeNote::text();
    const qsizetype start = text.indexOf(QStringLiteral("## Keyboard Shortcuts"));
    const qsizetype end = text.indexOf(QStringLiteral("### Checkbox Behaviour"));
    // A missing end heading gives -1 and stops the test here, before the section is cut out.
    ASSERT_GT(end, start);
    qsizetype rows = 0;
    // Only lines starting with a bar and a space count, so the separator row must be written "|
    // ---" and not "|---" to reach the total.
    for (const QString& line : text.mid(start, end - start).split(QLatin1Char('\n')))
        rows += line.startsWith(QStringLiteral("| ")) ? 1 : 0;
    EXPECT_EQ(rows, 16 + 2); // the header row and the separator row
}

TEST(WelcomeNote, ShortcutsAreTheDefaultsAsPressedHere)
{
    const QString text = WelcomeNote::text();
    const std::vector<EditorAction> shown{
        EditorAction::bold,
        EditorAction::italic,
        EditorAction::inlineCode,
        EditorAction::highlight,
        EditorAction::codeBlock,
        EditorAction::toggleCheckbox,
        EditorAction::toggleCheckboxPrefix,
        EditorAction::toggleReadOnly,
        EditorAction::toggleRawMode,
        EditorAction::openSlashMenu,
        EditorAction::toggleShortcutsOverlay,
        EditorAction::moveLinesUp,
        EditorAction::moveLinesDown,
        EditorAction::nextTab,
        EditorAction::prevTab,
        EditorAction::heading1,
        EditorAction::closeWindow,
    };
    for (const EditorAction action : shown) {
        const QString chord = linuxChord(EditorShortcuts::defaults().value(action));
        EXPECT_TRUE(text.contains(chord)) << rawValue(action).toStdString() << ": " << chord.toStdString();
    }
    // The shade toggle's default lives in AppPreferences, not in the editor's table, so its
    // binding is put together here. The chord depends only on the key code and modifiers, not on
    // the third value.
    const QString shadeKey = linuxChord(
        {AppPreferences::defaultToggleShadeKeyCode, AppPreferences::defaultToggleShadeModifiers, true});
    EXPECT_TRUE(text.contains(shadeKey)) << shadeKey.toStdString();
}

// What the guide names is named as the application shows it: the window and
// its menu item are "Preferences", the new-note button sits in the sidebar's
// bottom bar, the parent-tracking switch has its own label.
TEST(WelcomeNote, NamesThingsAsTheApplicationShowsThem)
{
    // A pair of phrasings: the first must be absent from the guide and the second present, so
    // removing a sentence fails as well as wording it the old way.
    struct Row {
        QString wrong;
        QString shown;
    };
    const std::vector<Row> rows{
        {QStringLiteral("under Settings > Appearance"), QStringLiteral("under Preferences > Appearance")},
        {QStringLiteral("under Settings > Shortcuts"), QStringLiteral("under Preferences > Shortcuts")},
        {QStringLiteral("(Settings > Editor)"), QStringLiteral("(Preferences > Editor)")},
        {QStringLiteral("Open Settings with Ctrl+,"), QStringLiteral("Open Preferences with Ctrl+,")},
        {QStringLiteral("\n## Settings\n"), QStringLiteral("\n## Preferences\n")},
        {QStringLiteral("button at the top of the sidebar"), QStringLiteral("button at the bottom of the sidebar")},
        {QStringLiteral("nested checkbox tracking"), QStringLiteral("Track parent checkbox state switched on")},
    };
    const QString text = WelcomeNote::text();
    for (const Row& row : rows) {
        EXPECT_FALSE(text.contains(row.wrong)) << row.wrong.toStdString();
        EXPECT_TRUE(text.contains(row.shown)) << row.shown.toStdString();
    }
    // Wider than the rows above: the capitalised word may not occur anywhere, while lower-case
    // "settings" is still allowed.
    EXPECT_FALSE(text.contains(QStringLiteral("Settings"))) << "the window is called Preferences";
    // Every "Preferences > …" names one of the window's tabs.
    const QStringList tabs{QStringLiteral("Appearance"), QStringLiteral("Workspaces"), QStringLiteral("Editor"),
                           QStringLiteral("Shortcuts"),  QStringLiteral("Plugins"),    QStringLiteral("Vault"),
                           QStringLiteral("History"),    QStringLiteral("Revision History")};
    // Captures one capitalised word and a second if it follows directly, so "Preferences >
    // Revision History" gives the full tab name. A capitalised word straight after a one-word tab
    // would be captured too and fail the lookup.
    static const QRegularExpression tabReference(QStringLiteral("Preferences > ([A-Z][a-z]+(?: [A-Z][a-z]+)?)"));
    qsizetype references = 0;
    for (const QRegularExpressionMatch& match : tabReference.globalMatch(text)) {
        EXPECT_TRUE(tabs.contains(match.captured(1))) << match.captured(0).toStdString();
        ++references;
    }
    // Without a count the loop would pass on a text with no references at all. The three are
    // Appearance, Shortcuts and Editor from the rows above; adding another to the guide means
    // raising this number.
    EXPECT_EQ(references, 3);
}

TEST(WelcomeNote, SpeaksThisDesktopsLanguage)
{
    const QString text = WelcomeNote::text();
    // These match inside longer words as well: "Options" or "Machine" in the guide would fail just
    // as "Option" or "Mac" does.
    for (const QString& word : {QStringLiteral("Command"), QStringLiteral("Cmd"), QStringLiteral("Option"),
                                QStringLiteral("\u2318"), QStringLiteral("\u2325"), QStringLiteral("\u2303"),
                                QStringLiteral("menu bar"), QStringLiteral("Finder"), QStringLiteral("Mac")})
        EXPECT_FALSE(text.contains(word)) << word.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("top edge of the screen")));
}

} // namespace
