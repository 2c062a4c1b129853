/*
 * Gives the card board's views theme colours, tab opening and one way to report failure. A write's
 * result goes through check, which passes a refusal to tell; tell sends the same text to the log
 * and the screen.
 */
#include "CardBoardContext.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Database/MarkdownWriteResult.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

namespace {

constexpr double cardBoardToastSeconds = 4;
const QString cardBoardLogCategory = QStringLiteral("cardboard");

} // namespace

QColor CardBoardContext::color(SemanticToken token, double opacity) const
{
    return PluginPalette::color(theme, token, opacity);
}

void CardBoardContext::openTab(const QUrl& url) const
{
    services.noteStore.tabs().openTab(url);
}

void CardBoardContext::tell(const QString& message) const
{
    AppLogger::log(message, cardBoardLogCategory, LogEntry::Level::warning);
    services.appState.toast(message, cardBoardToastSeconds, ToastKind::warning);
}

bool CardBoardContext::check(const MarkdownWriteResult& result, const QString& what) const
{
    // One arg call fills both places, so a "%2" inside what stays as it is.
    if (!result.isDone())
        tell(QStringLiteral("%1: %2").arg(what, result.reason));
    return result.isDone();
}
