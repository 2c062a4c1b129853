/*
 * Shows the navigator's search field and buttons and passes what the user does on to the state
 * objects. Control runs in a circle: an edit or a click only calls a setter, the changed object
 * signals, and refresh() redraws the whole row from the current state. A change made elsewhere
 * therefore shows up here by the same path. The bar holds references to the state objects, so they
 * have to outlive it.
 */
#include "NavigatorSearchBar.h"

#include "NavigatorViewState.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int searchBarButtonSide = 12;
// The field takes the focus again this long after a show, once the preview
// has loaded and the window manager has activated the window.
constexpr int searchFocusDelayMs = 50;

} // namespace

NavigatorSearchBar::NavigatorSearchBar(NavigatorViewState& state, AppState& appState, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_filter(state.filter())
    , m_settings(state.settings())
    , m_appState(appState)
    , m_magnifier(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_clear(addButton(QStringLiteral("searchClearButton")))
{
    setObjectName(QStringLiteral("navigatorSearchBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    m_field->setObjectName(QStringLiteral("navigatorSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search notes…"));
    m_field->setFrame(false);
    m_field->setFont(ShadeStyle::font(16));
    m_field->setText(m_filter.searchQuery());
    m_clear->setIconSize(QSize(13, 13));
    row->addWidget(m_magnifier);
    row->addWidget(m_field, 1);
    row->addWidget(m_clear);
    for (const QString& name : {QStringLiteral("contentSearchButton"), QStringLiteral("layoutButton"),
                                QStringLiteral("statusBarButton"), QStringLiteral("themePickerButton"),
                                QStringLiteral("logButton"), QStringLiteral("sidebarButton")}) {
        QToolButton* button = addButton(name);
        // The size before the append is the new button's index, and it doubles as its Button
        // value: the first name gets 0, contentSearch, and "logButton" gets 4, log. The names
        // above must therefore stay in the order of the enum, or clicks and icons land on the
        // wrong buttons.
        const Button which = Button(m_buttons.size());
        m_buttons.append(button);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, which] { click(which); });
    }

    // The field has no action of its own on Return or on losing the focus.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_filter.setSearchQuery(text); });
    // Only the query is cleared here; the field's own text follows in refresh(), through the
    // filter's changed signal.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_filter.setSearchQuery(QString()); });
    // refresh() rereads everything, so one slot serves all these signals. A new value shown in the
    // row needs its signal connected here too, or the row goes stale when it changes.
    connect(&m_filter, &NavigatorListFilter::changed, this, &NavigatorSearchBar::refresh);
    connect(&m_settings, &NavigatorViewSettings::layoutChanged, this, &NavigatorSearchBar::refresh);
    connect(&m_settings, &NavigatorViewSettings::statusBarChanged, this, &NavigatorSearchBar::refresh);
    connect(&m_settings, &NavigatorViewSettings::sidebarChanged, this, &NavigatorSearchBar::refresh);
    connect(&m_settings, &NavigatorViewSettings::sidebarTabChanged, this, &NavigatorSearchBar::refresh);
    connect(&m_appState, &AppState::showThemePickerChanged, this, &NavigatorSearchBar::refresh);
    connect(&m_state.prefs(), &AppPreferences::themeChanged, this, &NavigatorSearchBar::refresh);
    // Each showing of the navigator starts in the field.
    connect(&m_state.navState(), &NavigatorState::isVisibleChanged, this, [this] {
        // The signal also comes when the navigator is hidden, and then the focus is left alone.
        if (!m_state.navState().isVisible())
            return;
        m_field->setFocus(Qt::OtherFocusReason);
        // The field is the timer's context, so the call is dropped if the field is destroyed
        // first. Visibility is tested again because the navigator may have been hidden during the
        // 50 ms.
        QTimer::singleShot(searchFocusDelayMs, m_field, [this] {
            if (m_state.navState().isVisible())
                m_field->setFocus(Qt::OtherFocusReason);
        });
    });
    // The first fill comes last because refresh() indexes m_buttons, which has to hold all six by
    // then.
    refresh();
}

// Also called from the constructor's initialiser list for the clear button, before m_buttons is
// constructed, so it must not touch that list. The caller does the appending.
QToolButton* NavigatorSearchBar::addButton(const QString& name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it is, so typing in the field can go on.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(searchBarButtonSide, searchBarButtonSide));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    return button;
}

void NavigatorSearchBar::click(Button which)
{
    switch (which) {
    case Button::contentSearch:
        m_filter.setSearchInContent(!m_filter.searchInContent());
        break;
    case Button::layout:
        m_settings.setLayoutIsHorizontal(!m_settings.layoutIsHorizontal());
        break;
    case Button::statusBar:
        m_settings.setShowStatusBar(!m_settings.showStatusBar());
        break;
    case Button::themePicker:
        m_appState.setShowThemePicker(!m_appState.showThemePicker());
        break;
    case Button::log: {
        const NavigatorSearchBarModel::SidebarChoice choice =
            NavigatorSearchBarModel::afterLogClick(m_settings.sidebarVisible(), m_settings.sidebarTab());
        // The tab is set before the visibility, so a hidden sidebar is already on the log when it
        // appears. When the click hides the sidebar, choice.tab is the current tab and this
        // changes nothing.
        m_settings.setSidebarTab(choice.tab);
        m_settings.setSidebarVisible(choice.visible);
        break;
    }
    case Button::sidebar:
        m_settings.setSidebarVisible(!m_settings.sidebarVisible());
        break;
    }
}

void NavigatorSearchBar::refresh()
{
    // The leading :: is needed, since QWidget::palette() would otherwise hide the free function.
    const ThemePalette& colours = ::palette(m_state.prefs().theme());
    const QColor fg = ShadeStyle::color(colours.foreground);
    const QColor dim = ShadeStyle::color(colours.dim);
    const QColor accent = ShadeStyle::accent(m_state.prefs(), 1);
    m_magnifier->setPixmap(SymbolIcons::icon(QStringLiteral("magnifyingglass"), dim).pixmap(15, 15));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                               .arg(fg.name(QColor::HexArgb)));
    // setText() moves the cursor to the end and drops the undo history, so it is skipped while the
    // user's own typing comes back with the same text. It emits no textEdited either, so a query
    // set elsewhere is not sent back to the filter.
    if (m_field->text() != m_filter.searchQuery())
        m_field->setText(m_filter.searchQuery());
    m_clear->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), dim));
    m_clear->setVisible(!m_filter.searchQuery().isEmpty());

    NavigatorSearchBarModel::Inputs inputs;
    inputs.searchInContent = m_filter.searchInContent();
    inputs.layoutIsHorizontal = m_settings.layoutIsHorizontal();
    inputs.showStatusBar = m_settings.showStatusBar();
    inputs.themePickerShown = m_appState.showThemePicker();
    inputs.sidebarVisible = m_settings.sidebarVisible();
    inputs.sidebarTab = m_settings.sidebarTab();
    for (const NavigatorSearchBarModel::ButtonLook& look : NavigatorSearchBarModel::buttons(inputs)) {
        // Looked up by the button's enum value, not by its place in the returned list.
        QToolButton* button = m_buttons.at(int(look.button));
        button->setIcon(SymbolIcons::icon(look.symbol, look.accent ? accent : dim));
        button->setToolTip(look.help);
        button->setProperty("lit", look.accent);
    }
}
