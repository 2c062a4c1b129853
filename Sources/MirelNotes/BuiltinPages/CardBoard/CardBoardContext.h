#pragma once

#include "MirelNotes/BuiltinPages/Shared/PageServices.h"

#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class MarkdownDB;
struct MarkdownWriteResult;

// What every view of the card board stands on: the database it writes
// through, the scope, the theme, the statuses, and the shade's note store and
// toasts.
struct CardBoardContext {
    MarkdownDB& db;
    std::optional<QString> scopePath;
    Theme theme;
    QStringList columns;
    PageServices services;

    QColor color(SemanticToken token, double opacity = 1) const;
    // Opens the note in a tab of the shade.
    void openTab(const QUrl& url) const;
    // Logs the message and shows it as a warning toast.
    void tell(const QString& message) const;
    // Tells why a write was not done; true when it was.
    bool check(const MarkdownWriteResult& result, const QString& what) const;
};
