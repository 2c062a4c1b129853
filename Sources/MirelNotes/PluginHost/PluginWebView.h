#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include "PluginPageMemoryWatch.h"

#include "MirelNotesCore/Settings/Theme.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class AppPreferences;
class MarkdownDB;
class PluginWriteBudget;
class PluginWebPage;
class PluginWebProfile;
class QLabel;
class QMouseEvent;
class QWebEnginePage;
class QWebEngineView;

// A `webview` node of a plug-in page: the node's markup, or an HTML file of
// the vault, shown in the plug-in profile's web engine (the profile outlives
// the view) with the theme's
// colours and `window.mirel`, whose calls run against the Markdown database
// (nothing in `pluginsFolder` is written through them). Only the user's own
// click on a link, or Return on the focused one, asks whether that link opens
// outside.
// Changes the database announces run the page's `onThemeChange` callbacks,
// once per burst; a theme switch recolours the page without a reload. A page
// whose process takes more memory than its cap is ended, and the view says so
// in its place with a button that loads the page again. A hidden page whose
// process runs on (PluginPageHiddenWatch) is ended too, and loads again as it
// shows. A page that loads again after its process was ended is a new page,
// made as the first one was: the engine gave the old one's frames in the new
// process none of its scripts. Each load is checked for them
// (PluginPageLoadCheck); a page without them is not shown, and the view says
// so in its place. A page whose process ended of itself (it crashed, its
// script heap ran out, another program killed it) is said so in its place
// too, with the same button.
class PluginWebView : public QWidget {
    Q_OBJECT
public:
    static constexpr int changeDelayMs = 200;

    // Whether the page's frames get the network-sealing script, the second
    // layer over the engine's own guard; only tests turn it off, to meet the
    // engine's guard alone.
    enum class SealScript { on, off };

    // What opens the page's links once the user said yes, and the plug-in
    // the question names.
    struct Links {
        LinkOpener opener;
        QString pluginName;
    };

    // None, logged, when this process registered no page scheme before its
    // application object (the engine would refuse every page). `writeBudget`
    // is the plug-in's, shared by all its pages.
    static std::unique_ptr<PluginWebView> make(const std::optional<QString>& source, MarkdownDB& db,
                                               const QString& pluginsFolder, AppPreferences& prefs,
                                               Links links, PluginWebProfile& profile,
                                               std::shared_ptr<PluginWriteBudget> writeBudget,
                                               SealScript seal = SealScript::on,
                                               qint64 memoryCapBytes = PluginPageMemoryWatch::defaultCapBytes);
    ~PluginWebView() override;

    QWebEnginePage* page() const;
    // The address loaded; empty when nothing is.
    QUrl sourceUrl() const { return m_url; }

    // Markup begins with "<" or holds "<!DOCTYPE"; anything else is a path.
    static bool isMarkup(const QString& source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What every page of this view is made with.
    struct PageInputs {
        MarkdownDB& db;
        QString pluginsFolder;
        Links links;
        std::shared_ptr<PluginWriteBudget> writeBudget;
        SealScript seal;
        qint64 memoryCapBytes;
    };

    PluginWebView(PageInputs inputs, AppPreferences& prefs, PluginWebProfile& profile);
    // A new page in the view, with its bridge, its scripts and its watches;
    // the one before goes, with all of its own.
    void makePage();
    void letGo(PluginWebPage* page);
    void installScripts();
    void load(const QString& source);
    void followTheme();
    void noteMouse(const QMouseEvent& event);
    void arrangeStoppedNotice();
    void showInPlace(const QString& text);
    void showStopped(qint64 usedBytes);
    void refuseUnsealed(const QString& missing);
    // `how`: how the page's process ended, as the log tells it.
    void showEnded(const QString& how, int exitCode);
    void endedWhileHidden(std::chrono::milliseconds used);
    void followVisibility(bool visible);
    void reload();

    PageInputs m_inputs;
    PluginWebProfile& m_profile;
    QPointer<AppPreferences> m_prefs;
    Theme m_theme;
    QWebEngineView* m_view;
    PluginWebPage* m_page = nullptr;
    PluginPageMemoryWatch* m_memory = nullptr;
    bool m_reloadWhenShown = false; // the page's process was ended while it was hidden
    QWidget* m_stopped;       // in the page's place once its process was ended
    QLabel* m_stoppedText;
    QTimer m_changes;
    QUrl m_url;
    bool m_inline = false;
    std::optional<QPointF> m_pressedAt; // the primary button is down there

};
