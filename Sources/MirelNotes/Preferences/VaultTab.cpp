/*
 * Builds a settings page of three sections and keeps it in step with the stores behind it. Most
 * controls write through bindings as soon as they are used; the two read-only labels and the list
 * of trees are filled from the stores and refreshed by change signals. Actions on a tree edit a
 * copy of the tree list and write it back whole, and the list's change signal then rebuilds the
 * rows, so no action touches a row itself. The sections must be built before the labels or rows
 * are filled, because building them creates those widgets.
 */
#include "VaultTab.h"

#include "ChoiceBinding.h"
#include "PreferencesSection.h"
#include "PreferencesStyle.h"
#include "SettingRadioGroup.h"
#include "SettingStepper.h"
#include "SwitchRow.h"
#include "VaultTreeRow.h"

#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsNotifier.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString vaultLogCategory = QStringLiteral("app");
constexpr double vaultToastSeconds = 4;
// The Debian alternatives name for the chosen terminal, looked up in PATH; where it is absent,
// openTerminal reports that it could not be started.
const QString vaultTerminalProgram = QStringLiteral("x-terminal-emulator");

// The whole part of a finite number that fits 64 bits.
std::optional<qint64> vaultWholePart(double value)
{
    // The upper bound is excluded and the lower one allowed: 2^63 is one more than the largest
    // qint64, while -2^63 is the smallest. Converting a double outside that range would be
    // undefined behaviour, so the test comes before the cast.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    // Cuts towards zero: 280.9 gives 280 and -0.5 gives 0.
    return qint64(std::trunc(value));
}

// A flag of the standard defaults, shown and written at once; a value of
// another kind reads as the default.
ValueBinding<bool> vaultStandardFlag(UserDefaults& standardDefaults, const NavigatorSettingKeys::Setting<bool>& setting)
{
    // The closures outlive this call, so they hold a pointer to the store and copies of the key
    // and fallback; the store must outlive the binding.
    UserDefaults* const defaults = &standardDefaults;
    const QString key = setting.key;
    const bool fallback = setting.fallback;
    return ValueBinding<bool>{
        [defaults, key, fallback] {
            const QVariant stored = defaults->object(key);
            return stored.typeId() == QMetaType::Bool ? stored.toBool() : fallback;
        },
        [defaults, key](const bool& value) { defaults->set(key, value); },
        [defaults, key](QObject* receiver, std::function<void()> onChange) {
            // Tied to the receiver, so the connection ends when the receiver is destroyed. The
            // signal reports every key, hence the comparison.
            QObject::connect(&defaults->notifier(), &UserDefaultsNotifier::keyChanged, receiver,
                             [key, onChange = std::move(onChange)](const QString& changed) {
                                 if (changed == key)
                                     onChange();
                             });
        },
    };
}

QLabel* vaultCaption(const QString& text, int pixelSize, QWidget* parent)
{
    // The default QFont is the application's font, so only the size departs from it. Word wrap
    // lets long sentences break instead of widening the tab.
    auto* label = new QLabel(text, parent);
    QFont font;
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

VaultTab::VaultTab(const PreferencesContext& context, PreferencesDialogs dialogs, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_dialogs(std::move(dialogs))
    , m_standard(context.standardDefaults)
    , m_shownWindowMode(int(context.prefs.navigatorWindowMode()))
{
    // The braced list runs the three builders from left to right, which is also the order on the
    // page. They set m_splitWidth, m_windowSize and m_treeRows, which the two show calls below
    // dereference without a check.
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    for (PreferencesSection* section : {navigatorSection(), fileSavingSection(), fileTreesSection()})
        column->addWidget(section);
    column->addStretch(1);
    showNavigatorValues();
    showFileTrees();
    // Only the two label values need this; the switches listen for their own keys through their
    // bindings.
    connect(&m_standard.notifier(), &UserDefaultsNotifier::keyChanged, this, [this](const QString& key) {
        if (key == NavigatorSettingKeys::splitWidth.key || key == NavigatorSettingKeys::autosavedFrame)
            showNavigatorValues();
    });
    connect(&m_context.prefs, &AppPreferences::navigatorWindowModeChanged, this, &VaultTab::announceWindowMode);
    connect(&m_context.prefs, &AppPreferences::fileTreesChanged, this, &VaultTab::showFileTrees);
    // The repository path in each row depends on the back end, so a new back end means new rows.
    connect(&m_context.historyStore, &NoteHistoryStore::backendChanged, this, &VaultTab::showFileTrees);
}

QString VaultTab::splitWidthText(const QVariant& stored)
{
    // A stored integer is printed directly, since going through double could lose digits above
    // 2^53.
    if (stored.typeId() == QMetaType::LongLong)
        return QStringLiteral("%1 px").arg(stored.toLongLong());
    // The exact stored type counts: a string such as "300", or a 32-bit int, is not converted and
    // shows as 280 px.
    if (stored.typeId() != QMetaType::Double)
        return QStringLiteral("%1 px").arg(qint64(defaultSplitWidth));
    // A stored 312.8 shows as "312 px"; NaN or infinity shows as the dash.
    const std::optional<qint64> whole = vaultWholePart(stored.toDouble());
    return whole ? QStringLiteral("%1 px").arg(*whole) : QStringLiteral("—");
}

QString VaultTab::windowSizeText(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return QStringLiteral("—");
    QList<double> numbers;
    // "100 200 900.5 600 0 0" gives 900 × 600. Positions are counted after dropping, so a word
    // among the first four pieces moves the later numbers forward.
    for (const QString& piece : stored.toString().split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok)
            numbers.append(number);
    }
    if (numbers.size() < 4)
        return QStringLiteral("—");
    const std::optional<qint64> width = vaultWholePart(numbers.at(2));
    const std::optional<qint64> height = vaultWholePart(numbers.at(3));
    if (!width || !height)
        return QStringLiteral("—");
    return QStringLiteral("%1 × %2").arg(*width).arg(*height);
}

QString VaultTab::repoPath(const FileTreeConfig& tree, const NoteHistoryBackend* backend, bool dev)
{
    // The cast yields null for a null back end as well as for one of another class, and both take
    // the default folder.
    const auto* git = dynamic_cast<const GitNoteHistoryBackend*>(backend);
    const QString base = git ? git->storageURL() : AppPaths::noteHistoryFolder(dev);
    return base + QStringLiteral("/workspaces/") + tree.slug;
}

QList<VaultTreeRow*> VaultTab::treeRows() const
{
    QList<VaultTreeRow*> rows;
    for (int i = 0; i < m_treeRows->count(); ++i) {
        // The layout may hold the "no file trees" label instead of rows; the cast skips it. Rows
        // waiting for deletion have already left the layout and are not listed.
        if (auto* row = qobject_cast<VaultTreeRow*>(m_treeRows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void VaultTab::showEvent(QShowEvent* event)
{
    // The labels are read afresh on each showing, in addition to the updates by key.
    QWidget::showEvent(event);
    showNavigatorValues();
}

PreferencesSection* VaultTab::navigatorSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Navigator"), this);
    AppPreferences& prefs = m_context.prefs;
    // The titles below pair with these modes by position, so a new or reordered case needs the
    // same change in the titles.
    QList<NavigatorWindowMode> modes;
    for (NavigatorWindowMode mode : navigatorWindowModeCases())
        modes.append(mode);
    section->add(new SettingRadioGroup(
        QStringLiteral("Window mode"), {QStringLiteral("Floating Panel"), QStringLiteral("Normal Window")},
        choiceIndex(bindSetting(prefs, &AppPreferences::navigatorWindowMode, &AppPreferences::setNavigatorWindowMode,
                                &AppPreferences::navigatorWindowModeChanged),
                    modes),
        0, &section->panel()));
    section->add(new SwitchRow(QStringLiteral("Horizontal layout (preview to the right)"),
                               vaultStandardFlag(m_standard, NavigatorSettingKeys::layoutHorizontal),
                               &section->panel()));
    section->add(new SwitchRow(QStringLiteral("Preview raw markdown"),
                               vaultStandardFlag(m_standard, NavigatorSettingKeys::previewRawMode),
                               &section->panel()));
    // valueRow sets the label member passed to it by reference; showNavigatorValues fills in the
    // text later.
    section->add(valueRow(QStringLiteral("Split width"), m_splitWidth, &section->panel()));
    section->add(valueRow(QStringLiteral("Window size"), m_windowSize, &section->panel()));
    section->add(new SettingStepper(
        [](qint64 value) { return QStringLiteral("Files per workspace: %1").arg(value); }, {100, 10000, 100},
        bindSetting(prefs, &AppPreferences::navigatorFilesPerWorkspace, &AppPreferences::setNavigatorFilesPerWorkspace,
                    &AppPreferences::navigatorFilesPerWorkspaceChanged),
        &section->panel()));
    auto* reset = new QPushButton(QStringLiteral("Reset Navigator to defaults"), &section->panel());
    QPalette red = reset->palette();
    red.setColor(QPalette::ButtonText, QColor::fromRgbF(1.0f, 0.27f, 0.23f));
    reset->setPalette(red);
    connect(reset, &QPushButton::clicked, this, &VaultTab::resetNavigatorToDefaults);
    // The wrapper row with a stretch keeps the button at its natural width on the left.
    auto* resetRow = new QWidget(&section->panel());
    auto* resetLayout = new QHBoxLayout(resetRow);
    resetLayout->setContentsMargins(0, 0, 0, 0);
    resetLayout->addWidget(reset);
    resetLayout->addStretch(1);
    section->add(resetRow);
    return section;
}

QWidget* VaultTab::valueRow(const QString& title, QLabel*& value, QWidget* parent)
{
    // The row is owned by the parent and the value label by the row; the caller's pointer is only
    // a way to reach the label, and stays valid as long as the row does.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setFont(PreferencesStyle::body());
    layout->addWidget(titleLabel);
    layout->addStretch(1);
    value = new QLabel(row);
    value->setFont(PreferencesStyle::body());
    PreferencesStyle::setTone(*value, PreferencesStyle::Tone::secondary);
    layout->addWidget(value);
    return row;
}

PreferencesSection* VaultTab::fileSavingSection()
{
    auto* section = new PreferencesSection(QStringLiteral("File Saving"), this);
    QLabel* caption = section->add(vaultCaption(QStringLiteral("When an external edit conflicts with your changes"), 12,
                                                &section->panel()));
    PreferencesStyle::setTone(*caption, PreferencesStyle::Tone::secondary);
    // As with the window modes, the three titles match the cases by position.
    QList<ConflictResolutionMode> modes;
    for (ConflictResolutionMode mode : conflictResolutionModeCases())
        modes.append(mode);
    AppPreferences& prefs = m_context.prefs;
    section->add(new SettingRadioGroup(
        {}, {QStringLiteral("Silent (keep my version)"), QStringLiteral("Notify (toast, keep my version)"),
             QStringLiteral("Always ask")},
        choiceIndex(bindSetting(prefs, &AppPreferences::conflictResolutionMode,
                                &AppPreferences::setConflictResolutionMode, &AppPreferences::conflictResolutionModeChanged),
                    modes),
        0, &section->panel()));
    return section;
}

PreferencesSection* VaultTab::fileTreesSection()
{
    auto* section = new PreferencesSection(QStringLiteral("File Trees"), this);
    // The rows get a container and layout of their own, so showFileTrees can empty that layout
    // without touching the Add button below it.
    m_treeList = new QWidget(&section->panel());
    m_treeRows = new QVBoxLayout(m_treeList);
    m_treeRows->setContentsMargins(0, 0, 0, 0);
    m_treeRows->setSpacing(10);
    section->add(m_treeList);
    auto* add = new QPushButton(QStringLiteral("Add…"), &section->panel());
    connect(add, &QPushButton::clicked, this, &VaultTab::addFileTree);
    auto* addRow = new QWidget(&section->panel());
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch(1);
    section->add(addRow);
    return section;
}

void VaultTab::showNavigatorValues()
{
    m_splitWidth->setText(splitWidthText(m_standard.object(NavigatorSettingKeys::splitWidth.key)));
    m_windowSize->setText(windowSizeText(m_standard.object(NavigatorSettingKeys::autosavedFrame)));
}

// Rebuilt whole on every change of the trees or of the back end. The old rows
// go later: the click that changed the trees may still be running in one.
void VaultTab::showFileTrees()
{
    // takeAt hands over the layout item but not the widget, which remains a child of m_treeList.
    // It is hidden at once so that it does not show among the new rows until deleteLater takes
    // effect, and the item is deleted separately.
    while (QLayoutItem* item = m_treeRows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<FileTreeConfig> trees = m_context.prefs.fileTrees();
    if (trees.isEmpty()) {
        QLabel* empty = vaultCaption(
            QStringLiteral("No file trees configured. Add a folder to show it in the Home sidebar view."), 11, m_treeList);
        QPalette grey = empty->palette();
        grey.setColor(QPalette::WindowText, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        empty->setPalette(grey);
        m_treeRows->addWidget(empty);
        return;
    }
    // The shared pointer keeps the back end alive for the whole loop while repoPath works with the
    // raw pointer.
    const std::shared_ptr<NoteHistoryBackend> backend = m_context.historyStore.backend();
    for (const FileTreeConfig& tree : trees) {
        auto* row = new VaultTreeRow(tree, repoPath(tree, backend.get(), AppPaths::isDev()), m_treeList);
        connectTreeRow(*row);
        m_treeRows->addWidget(row);
    }
}

void VaultTab::connectTreeRow(VaultTreeRow& row)
{
    // The handlers capture copies of the tree, its id or the path, never a reference to the row,
    // because an action may replace the rows while its handler is still running.
    const FileTreeConfig tree = row.tree();
    const QString path = row.repoPath();
    // clicked, unlike toggled, fires for the user's action only, so setting the box from code does
    // not write the preference again.
    connect(&row.autoTrack(), &QCheckBox::clicked, this, [this, id = tree.id](bool on) { setAutoTrack(id, on); });
    connect(&row.copyButton(), &QToolButton::clicked, this, [this, path] { copyRepoPath(path); });
    connect(&row.terminalButton(), &QToolButton::clicked, this, [this, path] { openTerminal(path); });
    connect(&row.resetButton(), &QAbstractButton::clicked, this, [this, tree] { confirmRepoReset(tree); });
    connect(&row.removeButton(), &QToolButton::clicked, this, [this, id = tree.id] {
        FileTreeActions(m_context.prefs, m_context.appState, m_dialogs.confirmerFor(this)).removeTree(id);
    });
}

void VaultTab::setAutoTrack(const QUuid& id, bool on)
{
    // Works on a copy of the list and stores it whole. The tree is found by id rather than by
    // position, as the list may have changed since the row was built; an unknown id changes no
    // entry.
    QList<FileTreeConfig> trees = m_context.prefs.fileTrees();
    for (FileTreeConfig& tree : trees) {
        if (tree.id == id)
            tree.autoTrackNewFiles = on;
    }
    m_context.prefs.setFileTrees(trees);
}

void VaultTab::addFileTree()
{
    const std::optional<QString> folder = m_dialogs.folderChooser().choose(this, QStringLiteral("Add"));
    // No value means that the chooser was left without a folder.
    if (!folder)
        return;
    const QList<FileTreeConfig> trees = m_context.prefs.fileTrees();
    // A folder that is already a root is passed over without a message. The paths are compared as
    // plain text.
    if (std::any_of(trees.begin(), trees.end(), [&folder](const FileTreeConfig& tree) { return tree.rootPath == *folder; }))
        return;
    FileTreeActions(m_context.prefs, m_context.appState, m_dialogs.confirmerFor(this)).addTree(*folder);
}

void VaultTab::confirmRepoReset(const FileTreeConfig& tree)
{
    const FileTreeActions::Question question{
        QStringLiteral("Reset history repo?"),
        QStringLiteral("All recorded revisions for \"%1\" will be permanently deleted and a new, empty repo will be "
                       "created. This cannot be undone.")
            .arg(tree.displayName()),
        QStringLiteral("Reset")};
    // The answer may arrive after the tab is gone, so the callback holds a QPointer and checks it.
    // It keeps only the id, and resetWorkspaceRepo looks the tree up again in the list as it is
    // then.
    m_dialogs.confirmerFor(this)(question, [self = QPointer<VaultTab>(this), id = tree.id](bool confirmed) {
        if (confirmed && self)
            self->resetWorkspaceRepo(id);
    });
}

// The new slug is always another one: within the second of the old one (or
// of another tree's) the time part moves on until it differs.
void VaultTab::resetWorkspaceRepo(const QUuid& id)
{
    QList<FileTreeConfig> trees = m_context.prefs.fileTrees();
    // A tree removed while the question was open ends the reset here, before anything is deleted.
    // The iterator points into the local list, so that list must not grow or shrink until the new
    // slug is written through it.
    const auto found = std::find_if(trees.begin(), trees.end(), [&id](const FileTreeConfig& tree) { return tree.id == id; });
    if (found == trees.end())
        return;
    const QString oldSlug = found->slug;
    // Only the git back end has a repository to delete. With another one the tree just gets a new
    // slug.
    if (const auto git = std::dynamic_pointer_cast<GitNoteHistoryBackend>(m_context.historyStore.backend()))
        git->deleteWorkspaceRepo(oldSlug);
    const auto taken = [&trees](const QString& slug) {
        return std::any_of(trees.begin(), trees.end(), [&slug](const FileTreeConfig& tree) { return tree.slug == slug; });
    };
    qint64 seconds = QDateTime::currentSecsSinceEpoch();
    QString slug = FileTreeConfig::makeSlug(found->rootPath, found->displayName(), seconds);
    // The tree still carries its old slug here, so that one counts as taken too. If the slug for
    // second 1000 is in use, 1001 is tried next, then 1002.
    while (taken(slug))
        slug = FileTreeConfig::makeSlug(found->rootPath, found->displayName(), ++seconds);
    found->slug = slug;
    // Storing the list puts the new slug into effect; the rows, with their new repository paths,
    // follow from the change signal.
    m_context.prefs.setFileTrees(trees);
}

void VaultTab::copyRepoPath(const QString& path)
{
    QGuiApplication::clipboard()->setText(path);
}

// The folder only as the terminal's working directory: no shell, no argument.
void VaultTab::openTerminal(const QString& folder)
{
    QString problem;
    // Checked first so that a missing folder gets its own message instead of looking like a
    // terminal that failed to start. The program is started only when the folder is there.
    if (!QFileInfo(folder).isDir())
        problem = QStringLiteral("The history folder %1 does not exist yet.").arg(folder);
    else if (!QProcess::startDetached(vaultTerminalProgram, {}, folder))
        problem = QStringLiteral("No terminal could be opened: %1 could not be started.").arg(vaultTerminalProgram);
    if (problem.isEmpty())
        return;
    // Both failures end here: the same text goes to the log and to a toast.
    AppLogger::log(problem, vaultLogCategory, LogEntry::Level::warning);
    m_context.appState.toast(problem, vaultToastSeconds, ToastKind::warning);
}

void VaultTab::resetNavigatorToDefaults()
{
    // The window mode is not among the values restored. The labels need no call from here, since
    // the constructor's keyChanged handler refreshes them.
    m_standard.set(NavigatorSettingKeys::layoutHorizontal.key, NavigatorSettingKeys::layoutHorizontal.fallback);
    m_standard.set(NavigatorSettingKeys::previewRawMode.key, NavigatorSettingKeys::previewRawMode.fallback);
    m_standard.set(NavigatorSettingKeys::splitWidth.key, defaultSplitWidth);
    m_context.prefs.setNavigatorFilesPerWorkspace(defaultFilesPerWorkspace);
    // The frame has no default to write, so the key is removed and the label falls back to the
    // dash.
    m_standard.remove(NavigatorSettingKeys::autosavedFrame);
}

void VaultTab::announceWindowMode()
{
    const int mode = int(m_context.prefs.navigatorWindowMode());
    if (mode == m_shownWindowMode)
        return;
    // Recorded even while the tab is hidden, so a change made then is not announced when the tab
    // is next shown. A signal that repeats the recorded mode has already returned above.
    m_shownWindowMode = mode;
    if (isVisible())
        NotificationCenter::defaultCenter().post(Notifications::navigatorWindowModeChanged);
}
