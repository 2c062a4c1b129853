/*
 * Shows the plug-in store as a scrolled list of rows and turns the user's actions into calls on
 * the store or the uninstaller. The flow is one way: a switch or menu action goes out, the store's
 * signal arrives queued, and rebuild swaps the whole list for one read afresh from the store. No
 * row is updated in place, so a pointer to a row is good only until the next rebuild. The current
 * list hangs under m_content, the one place rows() looks, so an old list waiting for deletion is
 * left out.
 */
#include "PluginsTab.h"

#include "PluginToggleRow.h"
#include "PreferencesSection.h"

#include "MirelNotes/PluginHost/PluginTextStyles.h"
#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Plugins/PluginStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Style = PluginTextStyles::Style;

QLabel* secondaryText(const QString& text, const QFont& font, const QWidget& owner)
{
    return plainTextLabel(text, font, owner.palette().color(QPalette::PlaceholderText));
}

// The palette comes from the owner, since the new widgets have no parent to take one from yet.
QWidget* pluginsInfoLine(const QWidget& owner)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("info.circle"));
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("info.circle"), owner.palette().color(QPalette::PlaceholderText))
                          .pixmap(PluginTextStyles::pixelSize(Style::body)));
    // Top alignment keeps the symbol beside the first line when the text wraps.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    QLabel* text = secondaryText(QStringLiteral("Plugins are .md files in the plugins/ folder of your vault. "
                                                "Disabled plugins remain installed but won't appear in the sidebar."),
                                 PluginTextStyles::font(Style::caption), owner);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return line;
}

} // namespace

PluginsTab::PluginsTab(PluginStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_uninstaller(this)
    , m_layout(new QVBoxLayout(this))
{
    // Queued: a change made from a row rebuilds once the row's own call is over.
    connect(&m_store, &PluginStore::pluginsChanged, this, &PluginsTab::rebuild, Qt::QueuedConnection);
    connect(&m_store, &PluginStore::disabledPluginIDsChanged, this, &PluginsTab::rebuild, Qt::QueuedConnection);
    rebuild();
}

void PluginsTab::rebuild()
{
    // The old list may be mid-event (a switch's click): it goes once control is back.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = buildContent();
    m_layout->addWidget(m_content);
}

QWidget* PluginsTab::buildContent()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling and a resizable list, rows take the viewport's width and long
    // texts have to elide or wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildList());
    return scroll;
}

QWidget* PluginsTab::buildList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setSpacing(12);
    auto* builtins = new PreferencesSection(QStringLiteral("Built-in Plugins"));
    PreferencesSection* installed = nullptr;
    for (const PluginDefinition& plugin : m_store.plugins()) {
        // The second section is made only once a user plug-in turns up, so a vault without any
        // shows no empty heading. It joins the layout after the loop, so a store order of
        // built-in, user, built-in still puts both built-ins first.
        if (!plugin.isBuiltin && !installed)
            installed = new PreferencesSection(QStringLiteral("Installed Plugins"));
        (plugin.isBuiltin ? builtins : installed)->addWidget(makeRow(plugin));
    }
    layout->addWidget(builtins);
    if (installed)
        layout->addWidget(installed);
    auto* info = new PreferencesSection;
    info->addWidget(pluginsInfoLine(*this));
    layout->addWidget(info);
    layout->addStretch(1);
    return list;
}

PluginToggleRow* PluginsTab::makeRow(const PluginDefinition& plugin)
{
    auto* row = new PluginToggleRow(plugin, m_store.isEnabled(plugin));
    // The lambda keeps its own copy of the definition, so it doesn't depend on the store's list
    // staying as it was.
    connect(row, &PluginToggleRow::enabledToggled, this,
            [this, plugin](bool enabled) { setEnabled(plugin, enabled); });
    connect(row, &PluginToggleRow::menuRequested, this,
            [this, row](const QPoint& position) { showMenu(*row, position); });
    return row;
}

QList<PluginToggleRow*> PluginsTab::rows() const
{
    return m_content ? m_content->findChildren<PluginToggleRow*>() : QList<PluginToggleRow*>{};
}

void PluginsTab::setEnabled(const PluginDefinition& plugin, bool enabled)
{
    m_store.setEnabled(plugin, enabled);
}

std::unique_ptr<QMenu> PluginsTab::makeMenu(const PluginToggleRow& row)
{
    auto menu = std::make_unique<QMenu>();
    // Copied, because a rebuild may have deleted the row by the time an action is triggered.
    const PluginDefinition plugin = row.plugin();
    const bool enabled = row.isPluginEnabled();
    connect(menu->addAction(enabled ? QStringLiteral("Disable") : QStringLiteral("Enable")), &QAction::triggered, this,
                    [this, plugin, enabled] { setEnabled(plugin, !enabled); });
    if (plugin.isBuiltin)
        return menu;
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Uninstall")), &QAction::triggered, this, [this, plugin] {
        m_uninstaller.uninstall(m_store, plugin);
    });
    return menu;
}

void PluginsTab::showMenu(const PluginToggleRow& row, const QPoint& globalPosition)
{
    // Not exec(): the store's signals rebuild the rows while a blocking menu is open.
    QMenu* menu = makeMenu(row).release();
    // Passing the flags on keeps the menu a popup window; setParent with the parent alone would
    // make it a child widget inside the page.
    menu->setParent(this, menu->windowFlags());
    // Frees the menu once it is closed; until then the page owns it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}
