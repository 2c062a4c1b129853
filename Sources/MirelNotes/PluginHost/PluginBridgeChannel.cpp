#include "PluginBridgeChannel.h"

#include "MirelNotesCore/Database/MarkdownDB.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

PluginBridgeChannel::PluginBridgeChannel(MarkdownDB& db, QWebEnginePage* page, QObject* parent)
    : QObject(parent)
    , m_db(&db)
    , m_core(db)
    , m_page(page)
{
}

void PluginBridgeChannel::post(const QString& handler, const QString& payloadJson)
{
    if (!m_db)
        return; // the database went first, at shutdown
    const std::optional<QString> script = m_core.dispatch(handler, payloadJson);
    if (!script)
        return;
    // Settled after the handler has returned, as the page expects.
    QMetaObject::invokeMethod(this, [this, text = *script] { reply(text); }, Qt::QueuedConnection);
}

void PluginBridgeChannel::reply(const QString& script)
{
    if (m_page)
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}
