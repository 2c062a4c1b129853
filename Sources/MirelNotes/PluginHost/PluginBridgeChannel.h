#pragma once

#include "MirelNotesCore/Plugins/PluginBridgeCore.h"

#include <QObject>
#include <QPointer>

#include "MirelNotesCore/Database/MarkdownDB.h"
class QWebEnginePage;

// The one object a plug-in page's channel exports ("mirelBridge"): a call
// posted by `window.mirel` runs against the database, and its reply script
// is queued and then run in the page, unless the page is gone by then.
class PluginBridgeChannel : public QObject {
    Q_OBJECT
public:
    PluginBridgeChannel(MarkdownDB& db, QWebEnginePage* page, QObject* parent = nullptr);

    Q_INVOKABLE void post(const QString& handler, const QString& payloadJson);

private:
    void reply(const QString& script);

    QPointer<MarkdownDB> m_db;
    PluginBridgeCore m_core;
    QPointer<QWebEnginePage> m_page;
};
