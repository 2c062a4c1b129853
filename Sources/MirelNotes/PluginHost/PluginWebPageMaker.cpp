/*
 * Decides whether a `webview` node gets a live page or a plain notice, and makes whichever it is.
 * The closure from `maker` takes a fresh `Launch` for each page and passes it to `refusal`. A
 * reason leads to one log line and a label, and no reason leads to `PluginWebView::make`. The
 * check has to come before the web profile is fetched, since making the profile is what starts the
 * engine.
 */
#include "PluginWebPageMaker.h"

#include "LazyPluginWebProfile.h"
#include "PluginPalette.h"
#include "PluginTextStyle.h"
#include "PluginWebView.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QLabel>

#include <unistd.h>

namespace PluginWebPageMaker {

namespace {

const QString noSandboxSwitch = QStringLiteral("--no-sandbox");

// Once per process: every page of every tab would say the same.
void logRefusalOnce(const QString& reason)
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    AppLogger::log(QStringLiteral("Web-view plug-in pages are not shown: %1 %2").arg(reason, remedy()),
                   QStringLiteral("plugins"), LogEntry::Level::error);
}

std::unique_ptr<QWidget> notice(const QString& reason, Theme theme)
{
    auto label = std::make_unique<QLabel>(QStringLiteral("This page cannot be shown: %1").arg(reason));
    label->setObjectName(QStringLiteral("pluginWebPageNotice"));
    // Plain text keeps the reason from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(16);
    label->setFont(PluginTextStyles::font(PluginTextStyle::body));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PluginPalette::color(theme, SemanticToken::muted));
    label->setPalette(palette);
    return label;
}

// The engine takes switches from the command line only after its separator.
bool engineArgumentsTurnSandboxOff(const QStringList& arguments)
{
    const qsizetype separator = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    // With the separator at index 1 and the switch at 2, this is true. With the switch at 1 and
    // the separator at 2, the search from 3 gives -1, so it is false.
    return separator >= 0 && arguments.indexOf(noSandboxSwitch, separator + 1) > separator;
}

} // namespace

Launch Launch::ofThisProcess()
{
    // The values fill `Launch` by position, so their order must match its fields. The arguments
    // are read from the application object, which must already exist.
    return {::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
            qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), QCoreApplication::arguments()};
}

std::optional<QString> refusal(const Launch& launch)
{
    // Any one of these conditions lets the engine start. The flags are compared as whole words, so
    // a longer switch that merely begins with `--no-sandbox` does not count.
    if (!launch.asRoot || launch.sandboxVariableSet || engineArgumentsTurnSandboxOff(launch.arguments)
        || launch.chromiumFlags.split(u' ', Qt::SkipEmptyParts).contains(noSandboxSwitch))
        return std::nullopt;
    return QStringLiteral("the web engine does not run as the root user while its sandbox is on.");
}

QString remedy()
{
    return QStringLiteral("Run Mirel Notes as a normal user, or start it with QTWEBENGINE_DISABLE_SANDBOX=1 in its "
                          "environment to run web pages without the sandbox.");
}

Maker maker(Services services)
{
    // The closure owns `services`, but its database, preferences and profile are references that
    // must outlive every copy of the maker.
    return [services = std::move(services)](const std::optional<QString>& source,
                                            const RenderInputs& inputs) -> std::unique_ptr<QWidget> {
        if (const std::optional<QString> reason = refusal(Launch::ofThisProcess())) {
            logRefusalOnce(*reason);
            return notice(*reason, inputs.theme);
        }
        return PluginWebView::make(source, services.db, services.pluginsFolder, services.prefs,
                                   {inputs.links, services.pluginName}, services.webProfile.get(),
                                   services.writeBudget);
    };
}

} // namespace PluginWebPageMaker
