#include "PluginBridgeChannel.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Plugins/PluginWriteCharging.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <memory>
#include <utility>

PluginBridgeChannel::PluginBridgeChannel(MarkdownDB& db, const QString& pluginsFolder, QWebEnginePage* page,
                                         std::shared_ptr<PluginWriteBudget> writeBudget, QObject* parent)
    : QObject(parent)
    , m_db(&db)
    , m_core(db, pluginsFolder)
    , m_page(page)
    , m_writeBudget(std::move(writeBudget))
{
}

void PluginBridgeChannel::post(const QString& handler, const QString& payloadJson)
{
    if (qsizetype(m_calls.size()) >= maxQueuedCalls) {
        if (!m_droppingLogged)
            AppLogger::log(QStringLiteral("A plug-in page posts more calls than are answered: calls are dropped"),
                           QStringLiteral("plugins"), LogEntry::Level::warning);
        m_droppingLogged = true;
        Q_EMIT callDropped();
        return;
    }
    m_calls.push_back({handler, payloadJson});
    startNext();
}

void PluginBridgeChannel::startNext()
{
    if (m_running || m_calls.empty() || !m_db)
        return; // without the database (gone first, at shutdown) nothing more runs
    m_running = true;
    const Call call = std::move(m_calls.front());
    m_calls.pop_front();
    // The worker holds only copies: the channel may go while it runs, and
    // the watcher, a child, then delivers nothing.
    auto promise = std::make_shared<QPromise<PluginBridgeCore::Prepared>>();
    auto* watcher = new QFutureWatcher<PluginBridgeCore::Prepared>(this);
    // A call's bytes stand for what it asks to write.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, callBytes = qint64(call.payloadJson.toUtf8().size())] {
        watcher->deleteLater();
        finish(watcher->future().resultCount() > 0 ? watcher->result() : PluginBridgeCore::Prepared{}, callBytes);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, call, snapshot = m_core.snapshot()] {
        promise->start();
        promise->addResult(PluginBridgeCore::prepare(call.handler, call.payloadJson, snapshot));
        promise->finish();
    });
}

void PluginBridgeChannel::finish(const PluginBridgeCore::Prepared& prepared, qint64 callBytes)
{
    if (prepared.write && m_db)
        write(*prepared.write, callBytes);
    else
        settle(prepared.reply);
}

void PluginBridgeChannel::write(const PluginBridgeCore::PendingWrite& write, qint64 callBytes)
{
    // Counted before the write starts, so that pages of the plug-in writing
    // at once cannot all pass the budget with writes still under way.
    const PluginWriteCharge charge = PluginWriteCharging::charge(m_core, write, callBytes);
    const PluginWriteBudget::Verdict verdict = m_writeBudget->judge(charge);
    if (verdict != PluginWriteBudget::Verdict::allowed) {
        const QString reason = m_writeBudget->refusalText(verdict, charge);
        AppLogger::logCounted(QStringLiteral("A plug-in page's write was refused: ") + reason,
                              QStringLiteral("plugins"), LogEntry::Level::warning);
        settle(PluginBridgeCore::rejectScript(write.callId, reason));
        return;
    }
    m_writeBudget->spend(charge);
    // The channel may go while the write runs: then the reply is dropped.
    const QPointer<PluginBridgeChannel> guard(this);
    m_core.runWriteInBackground(write, [guard, budget = m_writeBudget, charge](const QString& script,
                                                                              qint64 bytesWritten) {
        if (bytesWritten > 0)
            budget->spend(PluginWriteCharge::beyond(charge, bytesWritten));
        if (guard)
            guard->settle(script);
    });
}

void PluginBridgeChannel::settle(const std::optional<QString>& script)
{
    m_running = false;
    if (script)
        reply(*script);
    if (m_calls.empty())
        m_droppingLogged = false;
    startNext();
}

void PluginBridgeChannel::reply(const QString& script)
{
    if (m_page)
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}
