#include "NavigatorFilterBar.h"

#include "NavigatorCapsuleButton.h"
#include "NavigatorViewState.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

struct FilterBarColours {
    QColor fg;
    QColor dim;
    QColor accent;
};

FilterBarColours filterBarColours(const AppPreferences& prefs)
{
    const ThemePalette& colours = ::palette(prefs.theme());
    return {ShadeStyle::color(colours.foreground), ShadeStyle::color(colours.dim), ShadeStyle::accent(prefs, 1)};
}

QColor filterBarAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor chipTintColour(WorkspaceFilterModel::ChipTint tint, const QColor& accent)
{
    switch (tint) {
    case WorkspaceFilterModel::ChipTint::yellow:
        return QColor(255, 204, 0);
    case WorkspaceFilterModel::ChipTint::red:
        return QColor(255, 59, 48);
    case WorkspaceFilterModel::ChipTint::accent:
        break;
    }
    return accent;
}

} // namespace

NavigatorFilterBar::NavigatorFilterBar(NavigatorViewState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_filter(state.filter())
    , m_pillScroller(new QScrollArea(this))
    , m_pillRow(new QWidget(m_pillScroller))
    , m_menuButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigatorFilterBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(6);
    for (int i = 0; i < 3; ++i)
        m_chips.append(addChip(*row));
    row->addWidget(makeSeparator());
    m_all = addChip(*row);
    m_all->setObjectName(QStringLiteral("allChip"));
    row->addWidget(makeSeparator());

    m_pillScroller->setObjectName(QStringLiteral("pillScroller"));
    m_pillScroller->setFrameShape(QFrame::NoFrame);
    m_pillScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pillScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pillScroller->setWidgetResizable(true);
    m_pillScroller->setFocusPolicy(Qt::NoFocus);
    m_pillScroller->viewport()->setAutoFillBackground(false);
    m_pillRow->setAutoFillBackground(false);
    auto* pillLayout = new QHBoxLayout(m_pillRow);
    pillLayout->setContentsMargins(0, 0, 4, 0);
    pillLayout->setSpacing(6);
    pillLayout->addStretch(1);
    m_pillScroller->setWidget(m_pillRow);
    row->addWidget(m_pillScroller, 1);

    buildWorkspacesMenu();
    row->addWidget(m_menuButton);

    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        connect(m_chips.at(i), &NavigatorCapsuleButton::clicked, this, [this, i] {
            const auto filter = WorkspaceFilterModel::chips(m_filter.specialFilter()).at(i).filter;
            m_filter.setSpecialFilter(WorkspaceFilterModel::toggledSpecial(m_filter.specialFilter(), filter));
        });
    }
    connect(m_all, &NavigatorCapsuleButton::clicked, this, [this] {
        m_filter.setSpecialFilter(std::nullopt);
        m_filter.setGroupFilter(std::nullopt);
    });
    connect(&m_filter, &NavigatorListFilter::changed, this, &NavigatorFilterBar::refreshChips);
    connect(&m_filter, &NavigatorListFilter::changed, this, &NavigatorFilterBar::rebuildPills);
    connect(&m_state, &NavigatorViewState::pillScrollRequested, this, [this](int workspace) {
        const QList<qint64> visible = m_state.visibleWorkspaces();
        const qsizetype at = visible.indexOf(qint64(workspace));
        if (at >= 0 && at < m_pills.size())
            m_pillScroller->ensureWidgetVisible(m_pills.at(at), m_pillScroller->width() / 2, 0);
    });
    AppPreferences& prefs = m_state.prefs();
    connect(&prefs, &AppPreferences::workspacesChanged, this, &NavigatorFilterBar::rebuildPills);
    connect(&prefs, &AppPreferences::fileTreesChanged, this, &NavigatorFilterBar::rebuildPills);
    connect(&prefs, &AppPreferences::themeChanged, this, [this] {
        refreshChips();
        rebuildPills();
    });
    refreshChips();
    rebuildPills();
}

NavigatorCapsuleButton* NavigatorFilterBar::addChip(QHBoxLayout& row)
{
    auto* chip = new NavigatorCapsuleButton(this);
    row.addWidget(chip, 0, Qt::AlignVCenter);
    return chip;
}

QWidget* NavigatorFilterBar::makeSeparator()
{
    auto* separator = new QWidget(this);
    separator->setFixedSize(1, 12);
    separator->setAutoFillBackground(true);
    m_separators.append(separator);
    return separator;
}

void NavigatorFilterBar::buildWorkspacesMenu()
{
    m_menuButton->setObjectName(QStringLiteral("workspacesMenuButton"));
    m_menuButton->setFixedSize(22, 22);
    m_menuButton->setIconSize(QSize(10, 10));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; background: transparent; } QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_menuButton);
    menu->addAction(QStringLiteral("Activate All"), this, [this] { setAllActive(true); });
    menu->addAction(QStringLiteral("Deactivate All"), this, [this] { setAllActive(false); });
    m_menuButton->setMenu(menu);
}

void NavigatorFilterBar::refreshChips()
{
    const FilterBarColours colours = filterBarColours(m_state.prefs());
    const QList<WorkspaceFilterModel::Chip> models = WorkspaceFilterModel::chips(m_filter.specialFilter());
    static const double symbolSides[] = {9, 9, 7};
    for (qsizetype i = 0; i < models.size(); ++i) {
        const WorkspaceFilterModel::Chip& model = models.at(i);
        const QColor tint = chipTintColour(model.tint, colours.accent);
        NavigatorCapsuleButton::Look look;
        look.symbol = model.symbol;
        look.symbolSide = symbolSides[i];
        look.symbolColor = model.active ? tint : colours.fg;
        look.text = model.title;
        look.font = ShadeStyle::font(10, QFont::Medium);
        look.textColor = model.active ? colours.fg : filterBarAlpha(colours.fg, 0.75);
        look.fill = model.active ? filterBarAlpha(tint, 0.22) : QColor(Qt::transparent);
        m_chips.at(i)->setObjectName(model.title.toLower() + QStringLiteral("Chip"));
        m_chips.at(i)->setLook(look);
    }
    const bool allActive = WorkspaceFilterModel::allIsActive(m_filter.specialFilter(), m_filter.groupFilter());
    NavigatorCapsuleButton::Look all;
    all.text = QStringLiteral("All");
    all.font = ShadeStyle::font(10, QFont::DemiBold);
    all.textColor = allActive ? colours.fg : filterBarAlpha(colours.fg, 0.75);
    all.fill = allActive ? filterBarAlpha(colours.dim, 0.4) : QColor(Qt::transparent);
    all.horizontalPadding = 12;
    m_all->setLook(all);
    const QString separator = filterBarAlpha(colours.dim, 0.25).name(QColor::HexArgb);
    for (QWidget* line : std::as_const(m_separators))
        line->setStyleSheet(QStringLiteral("background: %1;").arg(separator));
    m_menuButton->setIcon(SymbolIcons::icon(QStringLiteral("ellipsis.vertical"), colours.dim));
}

WorkspaceFilterModel::Pill NavigatorFilterBar::pillOf(qint64 index) const
{
    const AppPreferences& prefs = m_state.prefs();
    WorkspaceFilterModel::PillInputs inputs{prefs.workspaces(), prefs.fileTrees(), m_filter.specialFilter(),
                                            m_filter.groupFilter()};
    return WorkspaceFilterModel::pill(index, prefs.workspaceName(index), inputs);
}

void NavigatorFilterBar::rebuildPills()
{
    const FilterBarColours colours = filterBarColours(m_state.prefs());
    auto* layout = static_cast<QHBoxLayout*>(m_pillRow->layout());
    const QList<qint64> visible = m_state.visibleWorkspaces();
    while (m_pills.size() > visible.size())
        delete m_pills.takeLast();
    while (m_pills.size() < visible.size()) {
        auto* pill = new NavigatorCapsuleButton(m_pillRow);
        pill->setContextMenuPolicy(Qt::CustomContextMenu);
        const qsizetype slot = m_pills.size();
        connect(pill, &NavigatorCapsuleButton::clicked, this, [this, pill, slot] {
            const QList<qint64> shown = m_state.visibleWorkspaces();
            if (slot < shown.size())
                clickPill(shown.at(slot), pill->clickModifiers());
        });
        connect(pill, &QWidget::customContextMenuRequested, this, [this, pill, slot](const QPoint& at) {
            const QList<qint64> shown = m_state.visibleWorkspaces();
            if (slot >= shown.size())
                return;
            QMenu* menu = makePillMenu(shown.at(slot));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(pill->mapToGlobal(at));
        });
        layout->insertWidget(int(m_pills.size()), pill, 0, Qt::AlignVCenter);
        m_pills.append(pill);
    }
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const WorkspaceFilterModel::Pill model = pillOf(visible.at(i));
        const QColor colour = groupColor(model.colorIndex);
        NavigatorCapsuleButton::Look look;
        look.spacing = 4;
        look.symbolSide = model.marker == WorkspaceFilterModel::PillMarker::activeDot ? 7 : 9;
        switch (model.marker) {
        case WorkspaceFilterModel::PillMarker::noTree:
            look.symbol = QStringLiteral("nosign");
            look.symbolColor = colour;
            break;
        case WorkspaceFilterModel::PillMarker::activeDot:
            look.symbol = QStringLiteral("circle.fill");
            look.symbolColor = model.selected ? colours.fg : colour;
            break;
        case WorkspaceFilterModel::PillMarker::inactive:
            look.symbol = QStringLiteral("xmark.circle");
            look.symbolColor = model.selected ? colours.fg : colours.dim;
            break;
        }
        look.text = model.name;
        look.font = ShadeStyle::font(10);
        look.textColor = model.selected ? colours.fg : filterBarAlpha(colours.fg, 0.75);
        look.fill = model.selected ? filterBarAlpha(colour, 0.3) : QColor(Qt::transparent);
        m_pills.at(i)->setObjectName(QStringLiteral("workspacePill%1").arg(model.index));
        m_pills.at(i)->setLook(look);
    }
    // A scroll area asks for far more height than its one row of pills.
    int height = m_all->sizeHint().height();
    for (const NavigatorCapsuleButton* pill : std::as_const(m_pills))
        height = std::max(height, pill->sizeHint().height());
    m_pillScroller->setFixedHeight(height);
}

void NavigatorFilterBar::clickPill(qint64 index, Qt::KeyboardModifiers modifiers)
{
    const bool altHeld = modifiers.testFlag(Qt::AltModifier);
    if (altHeld) {
        m_state.prefs().setWorkspaces(WorkspaceFilterModel::toggledActive(m_state.prefs().workspaces(), index));
        return;
    }
    const WorkspaceFilterModel::Pill pill = pillOf(index);
    if (!WorkspaceFilterModel::clickFilters(pill, altHeld))
        return;
    m_filter.setSpecialFilter(std::nullopt);
    m_filter.setGroupFilter(WorkspaceFilterModel::filteredGroup(pill));
}

QMenu* NavigatorFilterBar::makePillMenu(qint64 index)
{
    auto* menu = new QMenu(this);
    const WorkspaceFilterModel::Pill pill = pillOf(index);
    const bool known = index >= 0 && index < m_state.prefs().workspaces().size();
    const bool deactivate = known && pill.active;
    const QColor dim = filterBarColours(m_state.prefs()).dim;
    menu->addAction(SymbolIcons::icon(deactivate ? QStringLiteral("xmark.circle") : QStringLiteral("checkmark.circle"),
                                      dim),
                    deactivate ? QStringLiteral("Deactivate") : QStringLiteral("Activate"), this, [this, index] {
                        m_state.prefs().setWorkspaces(
                            WorkspaceFilterModel::toggledActive(m_state.prefs().workspaces(), index));
                    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Filter"), this, [this, index] {
        m_filter.setSpecialFilter(std::nullopt);
        m_filter.setGroupFilter(WorkspaceFilterModel::filteredGroup(pillOf(index)));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Track All"), this, [this, index] { trackWorkspace(index, true); });
    menu->addAction(QStringLiteral("Untrack All"), this, [this, index] { trackWorkspace(index, false); });
    const QList<WorkspaceFilterModel::AutoTrackItem> items =
        WorkspaceFilterModel::autoTrackItems(index, m_state.allItems(), m_state.prefs().fileTrees());
    if (!items.isEmpty())
        menu->addSeparator();
    for (const WorkspaceFilterModel::AutoTrackItem& item : items) {
        QAction* action = menu->addAction(item.title, this,
                                          [this, tree = item.treeIndex] { setTreeAutoTrack(tree); });
        action->setCheckable(true);
        action->setChecked(item.checked);
    }
    return menu;
}

void NavigatorFilterBar::setAllActive(bool active)
{
    for (const qint64 index : m_state.visibleWorkspaces()) {
        QList<WorkspaceConfig> workspaces = m_state.prefs().workspaces();
        if (index < 0 || index >= workspaces.size())
            continue;
        workspaces[index].isActive = active;
        m_state.prefs().setWorkspaces(workspaces);
    }
}

void NavigatorFilterBar::setTreeAutoTrack(qsizetype treeIndex)
{
    QList<FileTreeConfig> trees = m_state.prefs().fileTrees();
    if (treeIndex < 0 || treeIndex >= trees.size())
        return;
    trees[treeIndex].autoTrackNewFiles = !trees[treeIndex].autoTrackNewFiles;
    m_state.prefs().setFileTrees(trees);
}

// Over the whole list, so notes the search or the filters hide are reached too.
void NavigatorFilterBar::trackWorkspace(qint64 index, bool track)
{
    NoteStore& store = m_state.store();
    for (const RecentItem& item : m_state.allItems()) {
        if (item.groupIndex != index)
            continue;
        if (track)
            store.navigatorTracking().notePreviewedURL(item.url);
        else
            store.navigatorTracking().untrackURL(item.url);
    }
}
