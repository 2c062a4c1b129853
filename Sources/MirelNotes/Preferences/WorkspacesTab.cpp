#include "WorkspacesTab.h"

#include "PreferencesSection.h"
#include "PreferencesStyle.h"
#include "SettingStepper.h"
#include "WorkspaceDotRow.h"
#include "WorkspaceList.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qint64 mostVisibleWorkspaces = 20;

QLabel* columnTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    PreferencesStyle::setTone(*label, PreferencesStyle::Tone::secondary);
    return label;
}

} // namespace

WorkspacesTab::WorkspacesTab(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    for (PreferencesSection* section : {orderSection(), visibleCountSection(), workspacesSection()})
        column->addWidget(section);
    column->addStretch(1);
    showAllVisible();
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &WorkspacesTab::showAllVisible);
}

QString WorkspacesTab::visibleCountTitle(qint64 count)
{
    return QStringLiteral("Show %1 workspace").arg(count) + (count == 1 ? QString() : QStringLiteral("s"));
}

PreferencesSection* WorkspacesTab::orderSection()
{
    auto* section = new PreferencesSection({}, this);
    section->add(new WorkspaceDotRow(m_prefs, &section->panel()));
    section->addNote(QStringLiteral("Drag dots to reorder. Dimmed = hidden."));
    return section;
}

PreferencesSection* WorkspacesTab::visibleCountSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Visible workspaces"), this);
    section->add(new SettingStepper(visibleCountTitle, {1, mostVisibleWorkspaces, 1},
                                    bindSetting(m_prefs, &AppPreferences::tabGroupVisibleCount,
                                                &AppPreferences::setTabGroupVisibleCount,
                                                &AppPreferences::workspacesChanged),
                                    &section->panel()));
    return section;
}

PreferencesSection* WorkspacesTab::workspacesSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Workspaces"), this);
    section->add(headerRow(&section->panel()));
    section->add(new WorkspaceList(m_prefs, &section->panel()));
    return section;
}

// Lined up with the rows below: the marker's and the number's widths, then
// the names, the folders and the visibility boxes.
QWidget* WorkspacesTab::headerRow(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(10);
    row->addSpacing(10);
    row->addSpacing(14);
    row->addWidget(columnTitle(QStringLiteral("Name"), header));
    row->addStretch(1);
    QLabel* folder = columnTitle(QStringLiteral("Folder"), header);
    folder->setFixedWidth(140);
    row->addWidget(folder);
    m_toggleAll = new QCheckBox(header);
    m_toggleAll->setToolTip(QStringLiteral("Toggle all visible"));
    m_toggleAll->setAccessibleName(QStringLiteral("Toggle all visible"));
    row->addWidget(m_toggleAll);
    connect(m_toggleAll, &QCheckBox::clicked, this, &WorkspacesTab::setAllVisible);
    return header;
}

void WorkspacesTab::showAllVisible()
{
    const QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    const QSignalBlocker blocker(m_toggleAll);
    m_toggleAll->setChecked(
        std::all_of(workspaces.begin(), workspaces.end(), [](const WorkspaceConfig& w) { return w.isVisible; }));
}

void WorkspacesTab::setAllVisible(bool visible)
{
    const qsizetype count = m_prefs.workspaces().size();
    for (qsizetype i = 0; i < count; ++i) {
        QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
        workspaces[i].isVisible = visible;
        m_prefs.setWorkspaces(workspaces);
    }
}
