#pragma once

#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AppState;
class MarkdownDB;
class NoteStore;
struct MarkdownWriteResult;

// What every view of the card board stands on: the database it writes
// through, the scope, the theme, the statuses, and the shade's note store and
// toasts (either may be gone: then nothing opens and the log alone tells).
struct CardBoardContext {
    struct Hooks {
        std::function<NoteStore*()> noteStore;
        std::function<AppState*()> appState;
    };

    MarkdownDB& db;
    std::optional<QString> scopePath;
    Theme theme;
    QStringList columns;
    Hooks hooks;

    QColor color(SemanticToken token, double opacity = 1) const;
    // Opens the note in a tab of the shade, when there is one.
    void openTab(const QUrl& url) const;
    // Logs the message and shows it as a warning toast.
    void tell(const QString& message) const;
    // Tells why a write was not done; true when it was.
    bool check(const MarkdownWriteResult& result, const QString& what) const;
};
