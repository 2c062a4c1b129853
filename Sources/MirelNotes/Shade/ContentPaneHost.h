#pragma once

#include <QStackedWidget>
#include <QUrl>

#include <optional>

class AppPreferences;
class PluginPages;
class ShadePanes;

// The content pane of the work area: the editor pane, built once and kept
// (hidden) while a plug-in page shows, since a text view is costly to rebuild;
// or the page of the selected plug-in tab, built per tab address and dropped
// once left, so a page shown again starts afresh.
class ContentPaneHost : public QStackedWidget {
    Q_OBJECT

public:
    ContentPaneHost(ShadePanes& panes, PluginPages* pluginPages, AppPreferences& prefs, QWidget* parent = nullptr);

    // Shows the pane for the selection.
    void showFor(const std::optional<QUrl>& selected);

    QWidget* editorPane() const { return m_editorPane; }
    bool showsEditor() const { return currentWidget() == m_editorPage; }

private:
    void showEditor();
    void showPlugin(const QString& id, const QUrl& tabURL);
    void dropPluginPage();

    PluginPages* m_pluginPages;
    QWidget* m_editorPage;
    QWidget* m_editorPane;
    QWidget* m_pluginPage = nullptr;
    QUrl m_pluginURL;
};
