/*
 * Shows the workspace filter as a chip and a row of dots, while the choice itself stays in the
 * page model. Clicks only call the model; its workspaceFiltersChanged signal comes back to
 * filtersChanged, which sets the look of the chip and the dots. Preference changes go through
 * followPreferences, which rebuilds the dots only when the workspaces differ from those in
 * m_shown.
 */
#include "RecentFilterBar.h"

#include "MirelNotes/BuiltinPages/Recent/RecentChip.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentWorkspaceDot.h"

#include "MirelNotes/Ui/FolderGroups.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/GroupColor.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextDocument>

RecentFilterBar::RecentFilterBar(RecentPageModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new QHBoxLayout(this))
    , m_all(new RecentChip(QStringLiteral("All"), QMargins(6, 3, 6, 3), this))
{
    m_row->setContentsMargins(12, 5, 12, 5);
    m_row->setSpacing(6);
    m_row->addWidget(m_all);
    QFrame* divider = makeDivider(Qt::Vertical, this);
    divider->setFixedHeight(12);
    m_row->addWidget(divider);
    // The stretch has to stay the last item: it keeps the dots packed to the left, and rebuildDots
    // finds its insert position by it.
    m_row->addStretch();
    connect(m_all, &QAbstractButton::clicked, &m_model, &RecentPageModel::clearWorkspaceFilters);
    connect(&m_model, &RecentPageModel::workspaceFiltersChanged, this, &RecentFilterBar::filtersChanged);
    connect(&m_model.prefs(), &AppPreferences::changed, this, &RecentFilterBar::followPreferences);
    rebuildDots();
}

QList<std::tuple<qint64, QString, qint64>> RecentFilterBar::shownWorkspaces() const
{
    const AppPreferences& prefs = m_model.prefs();
    QList<std::tuple<qint64, QString, qint64>> workspaces;
    for (const qint64 group : visibleGroups(prefs))
        workspaces.append({group, prefs.workspaceName(group), workspaceColorIndex(prefs, group)});
    return workspaces;
}

void RecentFilterBar::followPreferences()
{
    // A preference change that leaves the groups, names and colour indices as they were keeps the
    // present dots.
    if (shownWorkspaces() != m_shown)
        rebuildDots();
}

void RecentFilterBar::rebuildDots()
{
    // Deleting a dot also takes it out of the layout, leaving the chip, the divider and the
    // stretch.
    qDeleteAll(m_dots);
    m_dots.clear();
    m_shown = shownWorkspaces();
    for (const auto& [group, name, colorIndex] : std::as_const(m_shown)) {
        auto* dot = new RecentWorkspaceDot(int(group), groupColor(colorIndex), this);
        dot->setToolTip(Qt::convertFromPlainText(name)); // a name is never markup
        connect(dot, &QAbstractButton::clicked, this, [this, dot] { m_model.toggleWorkspaceFilter(dot->group()); });
        // The last index is the stretch, so each dot goes in just before it: with three items in
        // the row the first dot lands at index 2 and the next at 3, which keeps the display order.
        m_row->insertWidget(m_row->count() - 1, dot);
        m_dots.append(dot);
    }
    // New dots know nothing of the current choice, so the model's filters are applied to them at
    // once.
    filtersChanged();
}

void RecentFilterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Button);
    background.setAlphaF(0.6);
    painter.fillRect(rect(), background);
}

void RecentFilterBar::filtersChanged()
{
    const QSet<int>& chosen = m_model.workspaceFilters();
    m_all->setOn(chosen.isEmpty());
    // With nothing chosen both flags are false for every dot. With only group 2 chosen, its dot
    // gets true and false, and the other dots get false and true.
    for (RecentWorkspaceDot* dot : std::as_const(m_dots))
        dot->setState(chosen.contains(dot->group()), !chosen.isEmpty() && !chosen.contains(dot->group()));
}
