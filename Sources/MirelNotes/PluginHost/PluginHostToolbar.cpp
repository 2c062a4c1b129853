/*
 * Builds the row above a plug-in page and keeps it in step with the model. The constructor makes
 * the widgets and connects them once; after that, scope and preference changes lead to restyle()
 * and new results to showCount(), both of which read the current state afresh. Clicks go the other
 * way, to the model or to the tab list, and the scope button shows a new scope only after the
 * model has signalled it. The edit button is null for built-in plug-ins, so code that walks the
 * buttons has to test for it.
 */
#include "PluginHostToolbar.h"

#include "PluginPalette.h"
#include "ScopeMenuModel.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int toolbarIconSize = 16;
constexpr int scopeChevronSize = 8;
constexpr int scopePadding = 8;
constexpr int scopeSpacing = 4;

} // namespace

PluginHostToolbar::PluginHostToolbar(PluginHostModel& model, NoteStore& store, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_store(store)
    , m_prefs(prefs)
{
    const PluginDefinition& plugin = m_model.plugin();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    // The widgets are made without a parent; adding them to the row below makes them children of
    // this toolbar, which then deletes them.
    m_icon = new QLabel;
    m_name = new QLabel(plugin.name);
    // The name comes from the definition; left to itself, QLabel would guess the format and might
    // render markup in it.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(ShadeStyle::font(13, QFont::DemiBold));
    m_scope = new QToolButton;
    m_scope->setPopupMode(QToolButton::InstantPopup);
    m_scope->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scope->setFont(ShadeStyle::font(11));
    m_scope->setIconSize({10, 10});
    m_scopeMenu = new QMenu(m_scope);
    m_scope->setMenu(m_scopeMenu);
    addScopeChevron();
    // Filled anew each time it is about to open, so the entries follow the current preferences and
    // active group.
    connect(m_scopeMenu, &QMenu::aboutToShow, this, &PluginHostToolbar::fillScopeMenu);
    m_count = new QLabel;
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(ShadeStyle::font(11));
    m_count->hide();
    m_refresh = symbolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_model.executeQuery(true); });
    if (!plugin.isBuiltin) {
        m_edit = symbolButton(QStringLiteral("pencil.circle"), QStringLiteral("Edit Plugin Source"));
        // The model is asked at the click, so the source opened is that of the definition it holds
        // then.
        connect(m_edit, &QToolButton::clicked, this, [this] { m_store.tabs().openTab(m_model.plugin().sourceURL); });
    }
    m_close = symbolButton(QStringLiteral("xmark.circle"), QStringLiteral("Close Plugin"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        m_store.tabs().closeTab(TabAddress::pluginURL(m_model.plugin().id, m_model.plugin().name));
    });
    for (QWidget* widget : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_scope)})
        row->addWidget(widget);
    row->addStretch(1);
    for (QWidget* widget : {static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_refresh),
                            static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_close)}) {
        if (widget)
            row->addWidget(widget);
    }
    connect(&m_model, &PluginHostModel::scopeChanged, this, &PluginHostToolbar::restyle);
    connect(&m_model, &PluginHostModel::queryResultChanged, this, &PluginHostToolbar::showCount);
    connect(&m_prefs, &AppPreferences::changed, this, &PluginHostToolbar::restyle);
    // The signals above report later changes only, so the first state is drawn here.
    restyle();
    showCount();
}

QString PluginHostToolbar::iconSymbol(const QString& name)
{
    return SymbolIcons::contains(name) ? name : QStringLiteral("puzzlepiece");
}

void PluginHostToolbar::fillScopeMenu()
{
    // Deletes the old actions and their connections with them, so entries do not pile up from one
    // opening to the next.
    m_scopeMenu->clear();
    const QColor muted = PluginPalette::color(m_prefs.theme(), SemanticToken::muted);
    for (const ScopeMenuItem& item : ScopeMenuModel::items(m_prefs, m_store.activeGroup())) {
        if (item.isDivider) {
            m_scopeMenu->addSeparator();
            continue;
        }
        // Folder names are plain text: "&" in one must not become a mnemonic.
        QString title = item.title;
        // replace() edits in place, hence the copy of the title: "R&D" is passed on as "R&&D" and
        // shows as "R&D".
        QAction* action = m_scopeMenu->addAction(SymbolIcons::icon(item.symbol, muted), title.replace(u'&', QStringLiteral("&&")));
        // The scope is captured by copy because the list of items lives only as long as this loop.
        connect(action, &QAction::triggered, this, [this, scope = item.scope] { m_model.setScope(scope); });
    }
}

// The button draws its icon and text; the chevron sits in its right padding
// (see restyle), where a menu button shows that it opens a menu.
void PluginHostToolbar::addScopeChevron()
{
    // The layout lies inside the button itself, so the stretch keeps the chevron at the right edge
    // whatever the button's width.
    auto* row = new QHBoxLayout(m_scope);
    row->setContentsMargins(0, 0, scopePadding, 0);
    row->addStretch(1);
    m_scopeChevron = new QLabel;
    m_scopeChevron->setObjectName(QStringLiteral("scopeChevron"));
    // Mouse events over the chevron go to the button beneath it, which opens the menu.
    m_scopeChevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scopeChevron->setFixedSize(scopeChevronSize, scopeChevronSize);
    row->addWidget(m_scopeChevron, 0, Qt::AlignVCenter);
}

QToolButton* PluginHostToolbar::symbolButton(const QString& symbol, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setIconSize({toolbarIconSize, toolbarIconSize});
    // Kept on the button so that restyle() can draw the icon again in the theme's colour; until
    // then the button has no icon.
    button->setProperty("symbol", symbol);
    return button;
}

void PluginHostToolbar::restyle()
{
    const Theme theme = m_prefs.theme();
    const QColor muted = PluginPalette::color(theme, SemanticToken::muted);
    const QColor iconColor = scopeGroupColor(m_model.scope(), m_prefs, m_store.activeGroup());
    m_icon->setPixmap(SymbolIcons::icon(iconSymbol(m_model.plugin().icon), iconColor)
                          .pixmap(toolbarIconSize, toolbarIconSize));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(
        PluginPalette::css(PluginPalette::color(theme, SemanticToken::foreground))));
    const ScopeMenuModel::Label label = ScopeMenuModel::label(m_model.scope(), m_model.activeRoot());
    m_scope->setIcon(SymbolIcons::icon(label.symbol, muted));
    QString text = label.text;
    m_scope->setText(text.replace(u'&', QStringLiteral("&&")));
    m_scopeChevron->setPixmap(SymbolIcons::icon(QStringLiteral("chevron.down"), muted)
                                  .pixmap(scopeChevronSize, scopeChevronSize));
    // The two colours fill %1 and %2 in one call, then each number takes the lowest place left.
    // With the constants above, the right padding is 8 + 8 + 4 = 20 and the left one 8, giving
    // "3px 20px 3px 8px": room for the chevron, its margin and a gap after the text. The button's
    // own menu arrow gets no width, as the chevron stands for it.
    m_scope->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 4px;"
                                          " padding: 3px %3px 3px %4px; } QToolButton::menu-indicator { width: 0; }")
                               .arg(PluginPalette::css(muted),
                                    PluginPalette::css(PluginPalette::color(theme, SemanticToken::surface)))
                               .arg(scopePadding + scopeChevronSize + scopeSpacing)
                               .arg(scopePadding));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(PluginPalette::css(muted)));
    for (QToolButton* button : {m_refresh, m_edit, m_close}) {
        if (button)
            button->setIcon(SymbolIcons::icon(button->property("symbol").toString(), muted));
    }
}

void PluginHostToolbar::setCountShown(bool shown)
{
    // Kept as a flag because results that arrive later pass through showCount() too and must
    // respect it.
    m_countShown = shown;
    showCount();
}

void PluginHostToolbar::showCount()
{
    const std::optional<QueryResult>& result = m_model.queryResult();
    // Without a result the label is hidden and keeps its old text, which the next result replaces.
    m_count->setVisible(m_countShown && result.has_value());
    if (result)
        m_count->setText(QStringLiteral("%1 items").arg(result->totalCount));
}
