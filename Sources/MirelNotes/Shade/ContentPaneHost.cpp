#include "ContentPaneHost.h"

#include "EditorBackground.h"
#include "PluginPages.h"
#include "ShadeLayoutRules.h"
#include "ShadePanes.h"

#include <QVBoxLayout>

ContentPaneHost::ContentPaneHost(ShadePanes& panes, PluginPages* pluginPages, AppPreferences& prefs,
                                 QWidget* parent)
    : QStackedWidget(parent)
    , m_pluginPages(pluginPages)
    , m_editorPage(new EditorBackground(prefs))
    , m_editorPane(panes.makeEditorPane().release())
{
    setMinimumSize(0, 0);
    auto* layout = new QVBoxLayout(m_editorPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_editorPane);
    addWidget(m_editorPage);
}

void ContentPaneHost::showFor(const std::optional<QUrl>& selected)
{
    const std::optional<QString> plugin = ShadeLayoutRules::pluginPane(selected, m_pluginPages);
    if (plugin)
        showPlugin(*plugin, *selected);
    else
        showEditor();
}

void ContentPaneHost::showEditor()
{
    setCurrentWidget(m_editorPage);
    dropPluginPage();
}

void ContentPaneHost::showPlugin(const QString& id, const QUrl& tabURL)
{
    if (m_pluginPage && m_pluginURL == tabURL) {
        setCurrentWidget(m_pluginPage);
        return;
    }
    dropPluginPage();
    m_pluginPage = m_pluginPages->makePage(id, tabURL).release();
    if (!m_pluginPage) {
        setCurrentWidget(m_editorPage);
        return;
    }
    m_pluginURL = tabURL;
    addWidget(m_pluginPage);
    setCurrentWidget(m_pluginPage);
}

void ContentPaneHost::dropPluginPage()
{
    if (!m_pluginPage)
        return;
    removeWidget(m_pluginPage);
    // The page itself may have asked for this (a click on a row opening a
    // note, its own Close button), from inside its event handler: it goes
    // once that handler has returned.
    m_pluginPage->hide();
    m_pluginPage->deleteLater();
    m_pluginPage = nullptr;
    m_pluginURL.clear();
}
