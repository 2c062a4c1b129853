#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>

// What a widget that reads "&" as the mark of a keyboard mnemonic (a button,
// a menu item, a tab, a label with a buddy) puts on screen for `text`: "&&"
// shows one "&", a single "&" is not shown and underlines the next character.
inline QString mnemonicShown(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        else if (text.at(i) == u'&')
            continue;
        shown.append(text.at(i));
    }
    return shown;
}

// The text a label or button shows, as its mnemonic rule makes it.
inline QString shownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->buddy() ? mnemonicShown(label->text()) : label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return mnemonicShown(button->text());
    return {};
}
