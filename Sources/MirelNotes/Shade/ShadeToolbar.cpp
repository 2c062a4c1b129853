/*
 * Builds the row's widgets once and afterwards only changes their looks. Clicks go to m_actions,
 * while changes of state and preferences come back through the signals connected in observe and
 * end in refresh. That method takes one snapshot, asks ToolbarModel which buttons belong to it,
 * and matches them to the built widgets by action. The constructor needs its order, since refresh
 * dereferences the widgets that build makes.
 */
#include "ShadeToolbar.h"

#include "GroupDotRow.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "ToolbarButton.h"
#include "ToolbarMenuButton.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/Hairline.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using ToolbarModel::Action;

namespace {

constexpr int leadingPadding = 10;
constexpr int titlePadding = 8;
constexpr int dotsPadding = 8;
constexpr int actionSpacing = 4;
// The group's own spacing comes on top of this, so each side of the divider gets 4 + 4 = 8 px.
constexpr int dividerPadding = 4;
constexpr int dividerHeight = 16;
constexpr int trailingPadding = 12;

// Sets the role for the active, inactive and disabled colour groups alike, so the colour stays the
// same when the window loses focus. The palette is a copy and has to be set back on the widget.
void paintWith(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette colors = widget.palette();
    colors.setColor(role, color);
    widget.setPalette(colors);
}

} // namespace

ShadeToolbar::ShadeToolbar(AppState& appState, AppPreferences& prefs, NoteStore& store,
                           const UpdaterService& updater, std::function<void()> quit, QHBoxLayout& row, QWidget& strip)
    : QObject(&strip)
    , m_actions(appState, prefs, store, updater, std::move(quit))
{
    build(row, strip);
    observe();
    refresh();
}

ToolbarButton* ShadeToolbar::addButton(QHBoxLayout& row, QWidget& strip, Action action)
{
    auto* button = new ToolbarButton(m_actions.appState(), &strip);
    connect(button, &QAbstractButton::clicked, this, [this, action] { m_actions.run(action); });
    row.addWidget(button);
    // The order of the calls becomes the order of this list, and so the left-to-right order that
    // actionButtons returns.
    m_buttons.append({action, button});
    return button;
}

void ShadeToolbar::build(QHBoxLayout& row, QWidget& strip)
{
    row.addSpacing(leadingPadding);
    // Made without addButton to stay out of m_buttons: refresh never hides it, and actionButtons
    // does not list it.
    m_sidebarToggle = new ToolbarButton(m_actions.appState(), &strip);
    connect(m_sidebarToggle, &QAbstractButton::clicked, this, [this] { m_actions.run(Action::toggleSidebar); });
    row.addWidget(m_sidebarToggle);
    row.addSpacing(titlePadding);
    m_title = new QLabel(ToolbarModel::title(AppPreferences::isDev()), &strip);
    m_title->setFont(ShadeStyle::font(14, QFont::DemiBold));
    row.addWidget(m_title);
    row.addSpacing(dotsPadding);
    m_dots = new GroupDotRow(m_actions.prefs(), m_actions.store(), &strip);
    row.addWidget(m_dots);
    row.addStretch(1);
    // A layout, not a widget: the gaps between the buttons stay the drag area's.
    auto* group = new QHBoxLayout;
    group->setSpacing(actionSpacing);
    // This list fixes the places on screen. refresh only shows or hides the buttons, so the order
    // of the model's list has no effect on the layout.
    for (Action action : {Action::revisionHistory, Action::toggleRawMode, Action::toggleLineNumbers,
                          Action::toggleReadOnly, Action::togglePinned, Action::tearOff, Action::minimize,
                          Action::toggleWindowMode})
        addButton(*group, strip, action);
    m_divider = new Hairline(Qt::Vertical, &strip);
    m_divider->setFixedHeight(dividerHeight);
    group->addSpacing(dividerPadding);
    group->addWidget(m_divider);
    group->addSpacing(dividerPadding);
    addButton(*group, strip, Action::closeShade);
    m_menu = new ToolbarMenuButton(m_actions, &strip);
    group->addWidget(m_menu);
    row.addLayout(group);
    row.addSpacing(trailingPadding);
}

void ShadeToolbar::observe()
{
    AppState& state = m_actions.appState();
    AppPreferences& prefs = m_actions.prefs();
    const auto refreshNow = [this] { refresh(); };
    // The looks are only as fresh as these two lists: a new value in the snapshot needs its change
    // signal here too. Each braced list deduces a single type, so a signal with a different
    // signature needs a connect of its own.
    for (auto signal : {&AppState::sidebarVisibleChanged, &AppState::rawModeChanged, &AppState::readOnlyChanged,
                        &AppState::isPinnedChanged, &AppState::isWindowModeChanged, &AppState::isDarkThemeChanged})
        connect(&state, signal, this, refreshNow);
    for (auto signal : {&AppPreferences::revisionHistoryEnabledChanged, &AppPreferences::lineNumbersInRawChanged,
                        &AppPreferences::lineNumbersInEditChanged, &AppPreferences::lineNumbersInReadOnlyChanged})
        connect(&prefs, signal, this, refreshNow);
}

QList<ToolbarButton*> ShadeToolbar::actionButtons() const
{
    QList<ToolbarButton*> shown;
    for (const auto& [action, button] : m_buttons) {
        // Asks whether the button itself was hidden. isVisible would be false for every button
        // while the window is not shown.
        if (!button->isHidden())
            shown.append(button);
    }
    return shown;
}

void ShadeToolbar::refresh()
{
    const ToolbarModel::Snapshot state = m_actions.snapshot();
    const ToolbarModel::Button toggle = ToolbarModel::sidebarToggle(state);
    m_sidebarToggle->setLook(toggle.icon, toggle.helpText, toggle.active);
    const QList<ToolbarModel::Button> looks = ToolbarModel::actionButtons(state);
    for (const auto& [action, button] : m_buttons) {
        const auto look = std::find_if(looks.begin(), looks.end(),
                                       [action = action](const ToolbarModel::Button& b) { return b.action == action; });
        // An action missing from the model's list does not apply now. Its button leaves the layout
        // and its neighbours close up, and it keeps its last look until the action returns.
        button->setHidden(look == looks.end());
        if (look == looks.end())
            continue;
        button->setLook(look->icon, look->helpText, look->active);
        button->setEnabled(look->enabled);
    }
    const bool dark = m_actions.appState().isDarkTheme();
    paintWith(*m_title, QPalette::WindowText, ShadeStyle::primaryText(dark));
    QColor line = ShadeStyle::primaryText(dark);
    // The divider is the text colour at 15 % opacity, so it follows the theme along with the
    // title.
    line.setAlphaF(0.15f);
    m_divider->setColor(line);
    m_menu->update();
}
