#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class MarkdownDB;

// Makes the board editor's source mode: the whole file as text. `onDone` is
// called when the user is done; the editor then reads the board again. None
// installed leaves the source mode empty.
struct BoardSourceEditorFactory {
    std::function<QWidget*(MarkdownDB& db, const QUrl& boardFile, Theme theme, std::function<void()> onDone)> make;

    static BoardSourceEditorFactory& installed();
};
