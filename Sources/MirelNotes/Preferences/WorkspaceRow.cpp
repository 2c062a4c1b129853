#include "WorkspaceRow.h"

#include "PreferencesStyle.h"
#include "WidgetOpacity.h"
#include "WorkspaceFolderChoices.h"
#include "WorkspaceMarker.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr int numberWidth = 14;
constexpr int folderWidth = 140;
// Positions 0 to 8 are selected with Ctrl+1 to Ctrl+9; later ones have no key.
constexpr qint64 numberedPositions = 9;

// A picker's entries: each title with its tree's identifier ("" for None).
using FolderEntries = QList<std::pair<QString, QString>>;

FolderEntries entriesOf(const QComboBox& box)
{
    FolderEntries entries;
    for (int i = 0; i < box.count(); ++i)
        entries.append({box.itemText(i), box.itemData(i).toString()});
    return entries;
}

} // namespace

WorkspaceRow::WorkspaceRow(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_marker(new WorkspaceMarker(this))
    , m_number(new QLabel(this))
    , m_name(new QLineEdit(this))
    , m_folder(new QComboBox(this))
    , m_visible(new QCheckBox(this))
{
    m_number->setFont(ShadeStyle::font(11, QFont::Medium));
    m_number->setFixedWidth(numberWidth);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PreferencesStyle::setTone(*m_number, PreferencesStyle::Tone::secondary);
    m_name->setFont(ShadeStyle::font(12));
    m_name->setFrame(false);
    // A plain field: the row's ground shows through.
    QPalette plain = m_name->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(plain);
    m_folder->setFixedWidth(folderWidth);
    m_visible->setToolTip(QStringLiteral("Show in workspace strip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_marker);
    row->addWidget(m_number);
    row->addWidget(m_name, 1);
    row->addWidget(m_folder);
    row->addWidget(m_visible);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_prefs.setWorkspaceName(text, m_position);
    });
    connect(m_folder, &QComboBox::activated, this, &WorkspaceRow::chooseFolder);
    connect(m_visible, &QCheckBox::clicked, this, &WorkspaceRow::setVisibleInStrip);
}

void WorkspaceRow::showWorkspace(qint64 position)
{
    m_position = position;
    const WorkspaceConfig workspace = m_prefs.workspaces().value(position);
    m_id = workspace.id;
    const QColor color = groupColor(workspace.colorIndex);
    m_marker->setLook(color, workspace.fileTreeID.has_value(), workspace.isVisible);
    // The digit of the Ctrl+digit key that selects it: its place among the
    // visible workspaces. A hidden one, or one past the ninth, has no key.
    const qsizetype place = m_prefs.visibleWorkspaceIndices().indexOf(position);
    m_number->setText(place >= 0 && place < numberedPositions ? QString::number(place + 1) : QString());
    setWidgetOpacity(*m_number, workspace.isVisible ? 1 : 0.4);
    setWidgetOpacity(*m_name, workspace.isVisible ? 1 : 0.5);
    showName();
    showFolders();
    const QSignalBlocker blocker(m_visible);
    m_visible->setChecked(workspace.isVisible);
}

// Set only when it differs, so the text the user is typing, and the caret in
// it, stay put; an emptied name reads back as "Workspace N" at once.
void WorkspaceRow::showName()
{
    m_name->setPlaceholderText(QStringLiteral("Workspace %1").arg(m_position + 1));
    const QString name = m_prefs.workspaceName(m_position);
    if (m_name->text() != name)
        m_name->setText(name);
}

void WorkspaceRow::showFolders()
{
    const QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    FolderEntries entries{{QStringLiteral("None"), QString()}};
    for (const FileTreeConfig& tree : WorkspaceFolderChoices::available(workspaces, m_prefs.fileTrees(), m_position))
        entries.append({tree.displayName(), tree.id.toString()});
    const QSignalBlocker blocker(m_folder);
    // Rebuilt only when the entries changed, so an open menu stays open.
    if (entries != entriesOf(*m_folder)) {
        m_folder->clear();
        for (const auto& [title, tree] : entries)
            m_folder->addItem(title, tree);
    }
    const std::optional<QUuid> bound = workspaces.value(m_position).fileTreeID;
    m_folder->setCurrentIndex(bound ? m_folder->findData(bound->toString()) : 0);
}

void WorkspaceRow::chooseFolder(int index)
{
    QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    if (m_position < 0 || m_position >= workspaces.size() || index < 0)
        return;
    const QString tree = m_folder->itemData(index).toString();
    workspaces[m_position].fileTreeID = tree.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(tree));
    m_prefs.setWorkspaces(workspaces);
}

void WorkspaceRow::setVisibleInStrip(bool visible)
{
    QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    if (m_position < 0 || m_position >= workspaces.size())
        return;
    workspaces[m_position].isVisible = visible;
    m_prefs.setWorkspaces(workspaces);
}
