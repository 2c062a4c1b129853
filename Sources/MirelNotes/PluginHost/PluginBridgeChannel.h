#pragma once

#include "MirelNotesCore/Plugins/PluginBridgeCore.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class MarkdownDB;
class QWebEnginePage;

// The one object a plug-in page's channel exports ("mirelBridge"): a call
// posted by `window.mirel` waits in a bounded queue and runs in the order
// posted, one at a time. Parsing, queries and reads run off the window's
// thread on a snapshot of the index; a write (an update read, rewritten and
// written; a new note; a move to the trash) is checked here and made on the
// database's thread for page writes, and the next call starts once it is
// made. All pages of one plug-in write at most their one budget a minute
// (PluginWriteBudget), charged as the disk pays (PluginWriteCharging): whole
// blocks of each file a write makes (an update rewrites its note whole, and
// is weighed with the note's size before it runs), a block for each folder a
// new note needs made, and the notes and folders made; a
// write past the budget is rejected with "Write budget exceeded" and why,
// logged counted. The reply script
// is then run in the page, unless the page is gone by then.
// Calls past the bound are dropped and logged: the page's own `window.mirel`
// rejects before it gets there, so only a page that posts around it loses
// replies.
class PluginBridgeChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int maxQueuedCalls = 64;
    // The longest call a page may post, in characters of its JSON text.
    // The engine's channel parses a message on the window's thread before
    // any of this runs (16 MB held the window 1.8 s, 1 MB up to 0.3 s), and
    // the database then writes the text there too: half a megabyte keeps
    // both well under the 0.5 s a window may stall, and is a larger note
    // than a page needs to write.
    static constexpr int maxCallChars = 512 * 1024;

    // `writeBudget`: the budget of the plug-in the page belongs to, shared by its pages.
    PluginBridgeChannel(MarkdownDB& db, const QString& pluginsFolder, QWebEnginePage* page,
                        std::shared_ptr<PluginWriteBudget> writeBudget, QObject* parent = nullptr);

    Q_INVOKABLE void post(const QString& handler, const QString& payloadJson);

Q_SIGNALS:
    // A call was turned away: the queue was full.
    void callDropped();

private:
    struct Call {
        QString handler;
        QString payloadJson;
    };

    void startNext();
    void finish(const PluginBridgeCore::Prepared& prepared, qint64 callBytes);
    // Runs a write within the page's budget; the next call waits for it.
    void write(const PluginBridgeCore::PendingWrite& write, qint64 callBytes);
    // The running call is answered (none: dropped); the next one starts.
    void settle(const std::optional<QString>& script);
    void reply(const QString& script);

    QPointer<MarkdownDB> m_db;
    PluginBridgeCore m_core;
    QPointer<QWebEnginePage> m_page;
    std::deque<Call> m_calls;
    bool m_running = false;
    bool m_droppingLogged = false;
    std::shared_ptr<PluginWriteBudget> m_writeBudget;
};
