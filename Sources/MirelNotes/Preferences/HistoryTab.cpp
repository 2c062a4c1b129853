/*
 * Builds the history settings in three sections and keeps them in step with the preferences and
 * the history store. The section builders fill the widget pointers and m_dimmedRows; the show
 * methods then copy the current state into those widgets and run again on change signals or when
 * the tab is shown. Measuring and resetting run on the global thread pool, with a shared pointer
 * that keeps the back end alive and a QPointer to the tab. Their results return through a queued
 * call on the application object, which touches the tab only if it still exists.
 */
#include "HistoryTab.h"

#include "ByteCountText.h"
#include "ChoiceBinding.h"
#include "PreferencesSection.h"
#include "PreferencesStyle.h"
#include "SettingPopUp.h"
#include "SettingStepper.h"
#include "SwitchRow.h"

#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString historyTabLogCategory = QStringLiteral("git");

QLabel* historyTabLabel(const QString& text, QWidget* parent, PreferencesStyle::Tone tone = PreferencesStyle::Tone::secondary,
                        const QFont& font = PreferencesStyle::body())
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    PreferencesStyle::setTone(*label, tone);
    return label;
}

QPushButton* historySmallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(PreferencesStyle::caption());
    return button;
}

// A label at the left, the controls at the right.
QWidget* historyLabelledRow(const QString& title, std::initializer_list<QWidget*> controls, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(historyTabLabel(title, row));
    layout->addStretch(1);
    for (QWidget* control : controls) {
        // storageRow makes its controls under the panel; here they move into the row that lays
        // them out and from then on owns them.
        control->setParent(row);
        layout->addWidget(control);
    }
    return row;
}

// QLabel draws its text in the WindowText role, so the other roles of the widget's palette are
// kept.
void paintHistoryText(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

} // namespace

HistoryTab::HistoryTab(const PreferencesContext& context, PreferencesDialogs dialogs, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_dialogs(std::move(dialogs))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    // A braced list is evaluated from left to right, so the sections are built in the order in
    // which they are shown.
    for (PreferencesSection* section : {noteHistorySection(), repositorySection(), advancedSection()})
        column->addWidget(section);
    column->addStretch(1);
    // The three calls use pointers and rows that the section builders set, so they must stay after
    // the loop.
    showEnabled();
    showBackend();
    showLocation();
    AppPreferences& prefs = m_context.prefs;
    connect(&prefs, &AppPreferences::noteHistoryEnabledChanged, this, &HistoryTab::showEnabled);
    // Only the button follows the setting here. The field is left alone, so text being typed is
    // not replaced, and a path set elsewhere appears at the next show. The tab's own writes to the
    // setting also count on this handler for the button's state.
    connect(&prefs, &AppPreferences::noteHistoryRepoPathChanged, this,
            [this] { m_resetLocation->setEnabled(m_context.prefs.noteHistoryRepoPath().has_value()); });
    connect(&m_context.historyStore, &NoteHistoryStore::backendChanged, this, &HistoryTab::showBackend);
}

// The default is compared as plain text, before the test for an absolute path. With a default of
// "/a/b", the text "/a/b" clears the setting, "/data/notes" is stored, and both "notes" and
// "~/notes" are refused.
HistoryTab::LocationCommit HistoryTab::locationCommit(const QString& text, const QString& defaultPath)
{
    if (text.isEmpty() || text == defaultPath)
        return LocationCommit::clear;
    return QDir::isAbsolutePath(text) ? LocationCommit::store : LocationCommit::refuse;
}

QString HistoryTab::defaultRepoPath()
{
    return AppPaths::noteHistoryFolder(AppPaths::isDev());
}

void HistoryTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show that comes from the window system, such as a restored window, must not overwrite a
    // half-typed location or start another measurement.
    if (event->spontaneous())
        return;
    showLocation();
    refreshDiskUsage();
}

PreferencesSection* HistoryTab::noteHistorySection()
{
    auto* section = new PreferencesSection(QStringLiteral("Note History"), this);
    AppPreferences& prefs = m_context.prefs;
    // The switch is the one row of this section not passed through dimmed(): were it inert while
    // history is off, history could not be turned on again here.
    section->add(new SwitchRow(QStringLiteral("Enable note history"),
                               bindSetting(prefs, &AppPreferences::noteHistoryEnabled, &AppPreferences::setNoteHistoryEnabled,
                                           &AppPreferences::noteHistoryEnabledChanged),
                               &section->panel()));
    section->addDivider();
    section->add(dimmed(backendRow(&section->panel())));
    section->addDivider();
    // Titles and values are matched by position, so both lists need the same length and order: "5
    // minutes" is at index 2, as is 300 seconds. "Every save" is kept as 0 and "Manual only" as
    // -1.
    section->add(dimmed(new SettingPopUp(
        QStringLiteral("Auto-commit interval"),
        {QStringLiteral("Every save"), QStringLiteral("1 minute"), QStringLiteral("5 minutes"), QStringLiteral("15 minutes"),
         QStringLiteral("Manual only")},
        choiceIndex(bindSetting(prefs, &AppPreferences::noteHistoryInterval, &AppPreferences::setNoteHistoryInterval,
                                &AppPreferences::noteHistoryIntervalChanged),
                    QList<double>{0, 60, 300, 900, -1}),
        &section->panel())));
    section->addDivider();
    // The pop-up and its caption share one widget, so they form a single row and are dimmed
    // together.
    auto* delay = new QWidget(&section->panel());
    auto* delayColumn = new QVBoxLayout(delay);
    delayColumn->setContentsMargins(0, 0, 0, 0);
    delayColumn->setSpacing(2);
    delayColumn->addWidget(new SettingPopUp(
        QStringLiteral("External editor delay"),
        {QStringLiteral("5 seconds"), QStringLiteral("10 seconds"), QStringLiteral("30 seconds"), QStringLiteral("1 minute"),
         QStringLiteral("5 minutes")},
        choiceIndex(bindSetting(prefs, &AppPreferences::noteHistoryExternalDebounce,
                                &AppPreferences::setNoteHistoryExternalDebounce,
                                &AppPreferences::noteHistoryExternalDebounceChanged),
                    QList<double>{5, 10, 30, 60, 300}),
        delay));
    delayColumn->addWidget(historyTabLabel(QStringLiteral("Seconds of inactivity before committing changes from other apps"),
                                           delay, PreferencesStyle::Tone::tertiary, PreferencesStyle::caption()));
    section->add(dimmed(delay));
    return section;
}

// Makes the widgets only; whether the icon and the hint are visible, and what the status says, is
// decided by showBackend.
QWidget* HistoryTab::backendRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(historyTabLabel(QStringLiteral("Backend"), row));
    layout->addStretch(1);
    m_backendIcon = new QLabel(row);
    layout->addWidget(m_backendIcon);
    m_backendStatus = historyTabLabel({}, row);
    // The text includes the back end's display name; as plain text, any markup characters in it
    // are shown literally.
    m_backendStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(m_backendStatus);
    // Debian's package, where the first design named another system's tools.
    m_backendHint = historyTabLabel(QStringLiteral("Install git (apt install git)"), row, PreferencesStyle::Tone::secondary,
                                    PreferencesStyle::caption());
    layout->addWidget(m_backendHint);
    return row;
}

// Only the reset row is dimmed, so the location can still be changed and the folder opened while
// note history is off.
PreferencesSection* HistoryTab::repositorySection()
{
    auto* section = new PreferencesSection(QStringLiteral("Repository"), this);
    section->add(locationRow(&section->panel()));
    section->addDivider();
    section->add(storageRow(&section->panel()));
    section->addDivider();
    section->add(dimmed(resetRow(&section->panel())));
    return section;
}

QWidget* HistoryTab::locationRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_browse = historySmallButton(QStringLiteral("Browse…"), row);
    m_resetLocation = historySmallButton(QStringLiteral("Reset to default"), row);
    column->addWidget(historyLabelledRow(QStringLiteral("Location"), {m_browse, m_resetLocation}, row));
    m_location = new QLineEdit(row);
    m_location->setFont(PreferencesStyle::monospacedCaption());
    // The visible "Location" label is a separate widget without a buddy, so the field needs a name
    // of its own for screen readers.
    m_location->setAccessibleName(QStringLiteral("Location"));
    column->addWidget(m_location);
    connect(m_browse, &QPushButton::clicked, this, &HistoryTab::browseForRepo);
    connect(m_resetLocation, &QPushButton::clicked, this, [this] {
        m_context.prefs.setNoteHistoryRepoPath(std::nullopt);
        // The handler for the changed path updates only the button, so the default path has to be
        // put in the field here.
        m_location->setText(defaultRepoPath());
        markLocationRefused(false);
    });
    connect(m_location, &QLineEdit::returnPressed, this, &HistoryTab::commitLocation);
    // textEdited is emitted for the user's typing but not for setText, so code that fills the
    // field has to clear the refusal mark itself.
    connect(m_location, &QLineEdit::textEdited, this, [this] { markLocationRefused(false); });
    return row;
}

QWidget* HistoryTab::storageRow(QWidget* parent)
{
    // The dash stays until the first measurement arrives, which showEvent starts.
    m_storageSize = historyTabLabel(QStringLiteral("—"), parent);
    // Room for "1,234.5 MB", so the row does not jump when a size arrives.
    m_storageSize->setMinimumWidth(m_storageSize->fontMetrics().horizontalAdvance(QStringLiteral("1,234.5 MB")));
    m_storageSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_showInFileManager = historySmallButton(QStringLiteral("Show in File Manager"), parent);
    connect(m_showInFileManager, &QPushButton::clicked, this, &HistoryTab::showRepoInFileManager);
    return historyLabelledRow(QStringLiteral("Storage"), {m_storageSize, m_showInFileManager}, parent);
}

QWidget* HistoryTab::resetRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    m_resetAll = historySmallButton(QStringLiteral("Reset all history…"), row);
    QPalette red = m_resetAll->palette();
    red.setColor(QPalette::ButtonText, QColor::fromRgbF(1.0f, 0.27f, 0.23f));
    m_resetAll->setPalette(red);
    layout->addWidget(m_resetAll);
    // A click only opens the question; the reset starts from its answer.
    connect(m_resetAll, &QPushButton::clicked, this, &HistoryTab::confirmReset);
    return row;
}

// The texts and the stepper sit in one row widget, so disabling that row covers them all.
PreferencesSection* HistoryTab::advancedSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Advanced"), this);
    auto* row = new QWidget(&section->panel());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(historyTabLabel(QStringLiteral("Concurrent cache loads"), row));
    texts->addWidget(historyTabLabel(QStringLiteral("Max parallel git log processes on startup"), row,
                                     PreferencesStyle::Tone::secondary, PreferencesStyle::caption2()));
    layout->addLayout(texts, 1);
    layout->addWidget(new SettingStepper(
        [](qint64 value) { return QString::number(value); }, {1, 16, 1},
        bindSetting(m_context.prefs, &AppPreferences::noteHistoryMaxConcurrentLoads,
                    &AppPreferences::setNoteHistoryMaxConcurrentLoads, &AppPreferences::noteHistoryMaxConcurrentLoadsChanged),
        row));
    section->add(dimmed(row));
    return section;
}

// Registers the row and hands it back, so the call can be nested inside section->add. Nothing is
// disabled yet: showEnabled does that, and it must run after the last row is registered.
QWidget* HistoryTab::dimmed(QWidget* row)
{
    m_dimmedRows.append(row);
    return row;
}

void HistoryTab::showEnabled()
{
    const bool on = m_context.prefs.noteHistoryEnabled();
    // Disabling a row also disables the controls inside it, so the list holds rows and not single
    // controls.
    for (QWidget* row : std::as_const(m_dimmedRows))
        row->setEnabled(on);
}

// Shows one of three states: no back end, without icon or hint; an available one, in green with
// its name; or an unavailable one, in red with the install hint. The local shared pointer keeps
// the back end alive to the end of the method.
void HistoryTab::showBackend()
{
    const std::shared_ptr<NoteHistoryBackend> backend = m_context.historyStore.backend();
    m_backendHint->setVisible(backend && !backend->isAvailable());
    // Hidden without a back end, so that a pixmap from an earlier state does not stay on screen.
    m_backendIcon->setVisible(backend != nullptr);
    if (!backend) {
        m_backendStatus->setText(QStringLiteral("None configured"));
        PreferencesStyle::setTone(*m_backendStatus, PreferencesStyle::Tone::secondary);
        return;
    }
    const bool available = backend->isAvailable();
    const QColor color = available ? QColor::fromRgbF(0.2f, 0.78f, 0.35f) : QColor::fromRgbF(1.0f, 0.27f, 0.23f);
    m_backendStatus->setText(available ? backend->displayName()
                                       : backend->displayName() + QStringLiteral(" — not available"));
    paintHistoryText(*m_backendStatus, color);
    const QString symbol = available ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
    m_backendIcon->setPixmap(SymbolIcons::icon(symbol, color).pixmap(13, 13));
}

// Replaces whatever the field holds, so text that was typed but not committed is lost, and any
// refusal mark goes with it.
void HistoryTab::showLocation()
{
    const std::optional<QString> stored = m_context.prefs.noteHistoryRepoPath();
    m_location->setText(stored.value_or(defaultRepoPath()));
    m_resetLocation->setEnabled(stored.has_value());
    markLocationRefused(false);
}

void HistoryTab::commitLocation()
{
    const QString text = m_location->text();
    switch (locationCommit(text, defaultRepoPath())) {
    case LocationCommit::clear:
        m_context.prefs.setNoteHistoryRepoPath(std::nullopt);
        // The default path takes the place of an emptied field, so the field shows the folder now
        // in use.
        m_location->setText(defaultRepoPath());
        markLocationRefused(false);
        return;
    case LocationCommit::store:
        m_context.prefs.setNoteHistoryRepoPath(text);
        markLocationRefused(false);
        return;
    case LocationCommit::refuse:
        // The refused text stays in the field to be corrected, and the stored path is unchanged.
        markLocationRefused(true);
        return;
    }
}

// Passing false undoes all of it: the property is reset, and the empty strings remove the border
// and the tool tip.
void HistoryTab::markLocationRefused(bool refused)
{
    m_location->setProperty("refused", refused);
    m_location->setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 1px solid #ff453a; }") : QString());
    m_location->setToolTip(refused ? QStringLiteral("Enter an absolute folder path, starting with \"/\". Nothing was stored.")
                                   : QString());
}

void HistoryTab::browseForRepo()
{
    const std::optional<QString> folder = m_dialogs.folderChooser().choose(this, QStringLiteral("Select Repository Folder"));
    // Without a chosen folder the field, its mark and the setting stay as they were.
    if (!folder)
        return;
    m_location->setText(*folder);
    markLocationRefused(false);
    m_context.prefs.setNoteHistoryRepoPath(*folder);
}

// An empty stored location is read by the history as none: the default
// folder is the one shown.
void HistoryTab::showRepoInFileManager()
{
    const QString stored = m_context.prefs.noteHistoryRepoPath().value_or(QString());
    const QString path = stored.isEmpty() ? defaultRepoPath() : stored;
    m_context.revealer.showItem(QUrl::fromLocalFile(path));
}

// Measures on a worker, so the GUI thread does not wait for the back end. The shared pointer is
// moved into the task and keeps the back end alive until the measurement ends, even if the store
// changes to another one.
void HistoryTab::refreshDiskUsage()
{
    QPointer<HistoryTab> guard(this);
    std::shared_ptr<NoteHistoryBackend> backend = m_context.historyStore.backend();
    QThreadPool::globalInstance()->start([guard, backend = std::move(backend)] {
        // Without a back end the size counts as 0 and takes the same way back, so diskUsageShown
        // is still emitted.
        const qint64 bytes = backend ? backend->diskUsage() : 0;
        // The application object is the target because the tab may be destroyed while the worker
        // runs. The worker only carries the guard along; it is tested on the GUI thread, where the
        // tab is also used.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, bytes] {
                if (guard)
                    guard->showDiskUsage(bytes);
            },
            Qt::QueuedConnection);
    });
}

// The label is set before the signal, so a receiver already finds the new text in it.
void HistoryTab::showDiskUsage(qint64 bytes)
{
    m_storageSize->setText(ByteCountText::kilobytesOrMegabytes(bytes));
    emit diskUsageShown(bytes);
}

void HistoryTab::confirmReset()
{
    const FileTreeActions::Question question{QStringLiteral("Reset all note history?"),
                                             QStringLiteral("All recorded revisions will be permanently deleted. This "
                                                            "cannot be undone."),
                                             QStringLiteral("Reset")};
    // The answer arrives through a callback, and the tab may be gone by then, so the guard is
    // tested before the reset starts.
    m_dialogs.confirmerFor(this)(question, [guard = QPointer<HistoryTab>(this)](bool confirmed) {
        if (confirmed && guard)
            guard->runReset();
    });
}

// Deleting a large history takes a while: it runs on a worker, and the tab
// stays inert until it ends, so nothing else starts meanwhile.
void HistoryTab::runReset()
{
    std::shared_ptr<NoteHistoryBackend> backend = m_context.historyStore.backend();
    // Without a back end, or while a reset is running, no reset is started and resetFinished is
    // not emitted by this call; only the size is measured again.
    if (!backend || m_resetting) {
        refreshDiskUsage();
        return;
    }
    // The flag is needed beside the disabled tab: disabling stops the user's input, while the flag
    // also stops a direct call to this method.
    m_resetting = true;
    setEnabled(false);
    QPointer<HistoryTab> guard(this);
    QThreadPool::globalInstance()->start([guard, backend = std::move(backend)] {
        const std::optional<NoteHistoryResetError> failure = backend->reset();
        // Only the message travels back to the GUI thread; no value means that the reset
        // succeeded.
        const std::optional<QString> error = failure ? std::optional<QString>(failure->message) : std::nullopt;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, error] {
                if (guard)
                    guard->finishReset(error);
            },
            Qt::QueuedConnection);
    });
}

// Runs on the GUI thread after the worker ends. The flag and the controls are restored before the
// alert, so the tab is no longer marked as resetting while the alert is shown.
void HistoryTab::finishReset(const std::optional<QString>& error)
{
    m_resetting = false;
    // Rows that showEnabled disabled stay disabled, because Qt does not enable a child that was
    // disabled explicitly when its parent is enabled again.
    setEnabled(true);
    if (error) {
        AppLogger::log(QStringLiteral("note history reset failed: ") + *error, historyTabLogCategory,
                       LogEntry::Level::error);
        m_dialogs.showAlert(this, QStringLiteral("The note history could not be reset"), *error);
    }
    // Runs after a failure as well, so the size shown is one measured after the attempt. Its
    // result comes back through the event loop, so resetFinished below is emitted before that size
    // is shown.
    refreshDiskUsage();
    emit resetFinished(error.value_or(QString()));
}
