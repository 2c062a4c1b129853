#pragma once

#include "RenderInputs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class LazyPluginWebProfile;
class MarkdownDB;
class PluginWriteBudget;
class QWidget;

// The pages of `webview` nodes. The web engine's sandbox refuses to start as
// the root user, and it ends the whole process when it refuses, not just the
// page: the application then never starts the engine, and the page says in
// its own area why it is empty while the log says how to run it. The sandbox
// stays on unless the user turned it off themselves, since a page is a
// plug-in's code.
namespace PluginWebPageMaker {

// What decides whether the engine may start: who runs the process and how
// the user told the engine about its sandbox.
struct Launch {
    bool asRoot = false;
    bool sandboxVariableSet = false; // QTWEBENGINE_DISABLE_SANDBOX, whatever its value, as the engine reads it
    QString chromiumFlags;           // QTWEBENGINE_CHROMIUM_FLAGS
    QStringList arguments;           // the application's command line

    static Launch ofThisProcess();
};

// Why pages cannot show under `launch`; none when the engine may start.
std::optional<QString> refusal(const Launch& launch);

// How to run pages, for the log.
QString remedy();

using Maker = std::function<std::unique_ptr<QWidget>(const std::optional<QString>& source, const RenderInputs&)>;

// What a page takes of the running application.
struct Services {
    MarkdownDB& db;
    QString pluginsFolder; // nothing in it is written through a page
    AppPreferences& prefs;
    LazyPluginWebProfile& webProfile; // made by the first page the engine may show
    std::shared_ptr<PluginWriteBudget> writeBudget; // the plug-in's, shared by all its pages
    QString pluginName; // as the question before a link names it
};

// The maker of `webview` nodes' pages. Where the engine may not start, each
// page is a notice and the log says why and how to run pages, once per
// process.
Maker maker(Services services);

} // namespace PluginWebPageMaker
