#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

// What a user of this Linux desktop must never read: the Mac's key glyphs,
// fonts that only the Mac has, words for Mac programs, keys and places, and
// the names of its interfaces.
// Each match is returned as found; none for a clean text.
inline QStringList macLeftovers(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("[⌘⌥⌃↩⇧⌫⇥⎋]|SF Mono|SF Pro|Arial Rounded|Menlo|Helvetica|\\bFinder\\b|\\bDock\\b"
                       "|\\bCommand\\b|\\bOption\\b|macOS|TextKit|\\bNS[A-Z]"
                       "|(?i:\\bmenu ?bar\\b|\\bblind\\b|command palette)"));
    QStringList found;
    for (auto match = pattern.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    return found;
}

// Every text `root` and the widgets inside it put on screen or in a tool tip:
// labels, buttons, menu items, choices of pop-ups, fields, tabs, text views,
// titles and accessible names.
inline QStringList shownTexts(const QWidget& root)
{
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets.append(child);
    QStringList texts;
    for (const QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->windowTitle() << widget->accessibleName();
        for (const QAction* action : widget->actions())
            texts << action->text() << action->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
            texts << edit->toPlainText();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
            texts << edit->toPlainText();
        if (const auto* choices = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < choices->count(); ++i)
                texts << choices->itemText(i);
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        }
    }
    texts.removeAll(QString());
    return texts;
}
