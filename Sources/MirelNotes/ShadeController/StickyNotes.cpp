/*
 * Turns tear-offs, notes handed over by the navigator and entries stored by the last run into an
 * OpenRequest, which openStickyNote makes into a window controller, wires and adds to m_notes.
 * Tear-offs and stored entries must first pass refusal(). From then on the note's own callbacks
 * drive the code: a change moves the start of the cascade, a close hands the focus on, and a
 * restore goes out as a notification that handleRestoreStickyNote answers. Saving rewrites the
 * whole stored list from m_notes, so a note has to enter or leave m_notes before the save that
 * should show it.
 */
#include "StickyNotes.h"

#include "MirelNotes/Shade/PullTabController.h"
#include "ShadeWindowController.h"

#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"

#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/NoteFileRoots.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <limits>

namespace {

const QString stickyLogCategory = QStringLiteral("stickyNotes");

namespace Keys {
const QString fileURL = QStringLiteral("fileURL");
const QString frame = QStringLiteral("frame");
const QString groupIndex = QStringLiteral("groupIndex");
const QString isFloating = QStringLiteral("isFloating");
const QString isCollapsed = QStringLiteral("isCollapsed");
const QString expandedHeight = QStringLiteral("expandedHeight");
} // namespace Keys

// Compares the exact stored type, because QVariant converts freely: a number would pass as a path
// through toString(), and the text "abc" would read as true through toBool().
bool isKind(const QVariant& value, QMetaType::Type type)
{
    return value.metaType().id() == type;
}

const QString onlyNoteFilesText = QStringLiteral("Only a note file can be torn off as a sticky note");
constexpr double refusalToastSeconds = 3.0;

// Why a sticky window may not open the file at `path`, in words for the user;
// none for an existing regular file named by an absolute path and reached,
// through any link along it, inside the vault or a file tree (`roots`). A
// link there is the note it leads to, edited in the one document of that
// file; one that leads out is refused here, as the window would refuse to
// read or write through it.
std::optional<QString> refusal(const QString& path, const QStringList& roots)
{
    // A relative path would be resolved against the process's working directory, so it is refused
    // before the disk is asked. isFile() follows links: a link to a regular file passes here and
    // is left to the test of the roots, while a dangling link or a folder is refused.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isFile())
        return onlyNoteFilesText;
    if (const std::optional<QString> out = NoteFileRoots::leadsOut(path, roots))
        return QStringLiteral("%1 cannot be torn off as a sticky note: %2").arg(QFileInfo(path).fileName(), *out);
    return std::nullopt;
}

// Why a stored sticky note on a link that leads out of the vault and the file
// trees is not restored, in words for the user; none for any other note.
std::optional<QString> notRestoredNotice(const QVariant& path, const QStringList& roots)
{
    // The value comes straight from the stored entry and may be what readStoredNote rejected, so
    // its type is checked again before it is used as a path.
    if (!isKind(path, QMetaType::QString) || !QDir::isAbsolutePath(path.toString()))
        return std::nullopt;
    const std::optional<QString> out = NoteFileRoots::leadsOut(path.toString(), roots);
    if (!out)
        return std::nullopt;
    return QStringLiteral("The sticky note %1 was not restored: %2").arg(QFileInfo(path.toString()).fileName(), *out);
}

// Accepts both integer types and checks the range before narrowing: a stored 3000000000 exceeds
// the largest 32-bit int, 2147483647, and gives no value instead of a wrapped negative one.
std::optional<int> storedInteger(const QVariant& value)
{
    if (!isKind(value, QMetaType::LongLong) && !isKind(value, QMetaType::Int))
        return std::nullopt;
    const qint64 number = value.toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

} // namespace

// One stored entry after its checks. Path, frame and group are always filled from the entry; the
// defaults of the other three stand when their key is missing or has the wrong type.
struct StickyNotes::StoredNote {
    QString path;
    QRectF frame;
    int groupIndex = 0;
    bool isFloating = true;
    bool isCollapsed = false;
    double expandedHeight = StickyNoteGeometry::defaultExpandedHeight;
};

StickyNotes::StickyNotes(ShadeWindowController& shade, AppServices& services)
    : m_shade(shade)
    , m_services(services)
{
    registerObservers();
    connect(&m_shade.prefs(), &AppPreferences::tabGroupsReordered, this, &StickyNotes::followGroupReorder);
}

// The notes are child objects, deleted by the QObject base after m_notes has been destroyed, so an
// onClose firing that late would reach a list that no longer exists.
StickyNotes::~StickyNotes()
{
    // The windows go without closing: the list of open notes stays as saved.
    for (StickyNoteWindowController* note : m_notes)
        note->onClose = nullptr;
}

void StickyNotes::registerObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(Notifications::tearOffNote, this,
                       [this](const QVariantMap& info, QObject*) { handleTearOffNote(info); });
    center.addObserver(Notifications::tearOffCurrentNote, this,
                       [this](const QVariantMap&, QObject*) { handleTearOffCurrentNote(); });
    center.addObserver(Notifications::restoreStickyNote, this,
                       [this](const QVariantMap& info, QObject*) { handleRestoreStickyNote(info); });
}

StickyScreens StickyNotes::screens() const
{
    const ScreenLayout layout = m_shade.screenLayout();
    StickyScreens result;
    for (const ScreenArea& area : layout.screens)
        result.screens.append({area.frame, area.available});
    result.primary = layout.primary;
    return result;
}

QPointF StickyNotes::nextStickyNoteOrigin() const
{
    const QRectF shade = m_shade.logicalFrame();
    const std::optional<QRectF> shadeFrame = shade.isNull() ? std::nullopt : std::optional<QRectF>(shade);
    return StickyNoteGeometry::nextCascadeOrigin(screens(), m_lastOrigin, m_lastSize, shadeFrame);
}

void StickyNotes::openURLAsFloatingNote(const QUrl& url, int groupIndex)
{
    openCascaded(url, groupIndex, false);
}

void StickyNotes::openCascaded(const QUrl& url, int groupIndex, bool isNew)
{
    // The origin is remembered before the note opens, so a second note opened right after it
    // continues the cascade from here even if the first one reports no change of its own.
    const QPointF origin = nextStickyNoteOrigin();
    m_lastOrigin = origin;
    OpenRequest request;
    request.url = url;
    request.groupIndex = groupIndex;
    request.isNew = isNew;
    request.frame = QRectF(origin, m_lastSize);
    openStickyNote(request);
}

void StickyNotes::handleTearOffNote(const QVariantMap& userInfo)
{
    // Without a group there is nowhere to create the note, so the request is dropped before a file
    // is made.
    const std::optional<int> group = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::groupIndex);
    if (!group)
        return;
    const QUrl url = m_services.noteStore().operations().createNoteForTearOff(*group);
    if (!url.isLocalFile() || refusal(url.toLocalFile(), noteRoots()))
        return; // the store has told the user why
    // A note dropped with the mouse is centred on the release point and gets no frame, so it
    // neither uses nor advances the cascade here. Without a point, as when no drag took place, it
    // is cascaded.
    if (const std::optional<QPointF> point =
            NotificationUserInfo::pointValue(userInfo, NotificationUserInfo::releasePoint)) {
        OpenRequest request;
        request.url = url;
        request.groupIndex = *group;
        request.centre = *point;
        request.isNew = true;
        openStickyNote(request);
        return;
    }
    openCascaded(url, *group, true);
}

// The selected tab may be a plug-in page, a file that has gone or a link out
// of the vault: only a note file becomes a sticky note, and the user is told
// why nothing else does.
void StickyNotes::handleTearOffCurrentNote()
{
    NoteStore& store = m_services.noteStore();
    const std::optional<QUrl> selected = store.selectedURL();
    if (!selected)
        return;
    // A selected URL that is not a local file has no path to test and gets the general text at
    // once; a local one gets the reason that refusal() finds.
    const std::optional<QString> refused =
        selected->isLocalFile() ? refusal(selected->toLocalFile(), noteRoots()) : onlyNoteFilesText;
    if (refused) {
        AppLogger::log(QStringLiteral("%1: %2").arg(*refused, selected->toDisplayString()), stickyLogCategory,
                       LogEntry::Level::info);
        m_shade.appState().toast(*refused, refusalToastSeconds, ToastKind::warning);
        return;
    }
    // The URL and the group are taken while the tab is still open, so nothing that closing it does
    // to the store's selection can change which note is opened or which group it belongs to.
    const QUrl url = *selected;
    const int group = store.activeGroup();
    store.tabs().closeTab(url);
    openURLAsFloatingNote(url, group);
}

void StickyNotes::handleRestoreStickyNote(const QVariantMap& userInfo)
{
    const std::optional<QUrl> url = NotificationUserInfo::urlValue(userInfo, NotificationUserInfo::fileURL);
    const std::optional<int> group = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::groupIndex);
    // The group can come from a stored entry, so it is checked against the number of tab groups
    // before it reaches the store; -1 or tabGroupCount itself is ignored.
    if (!url || !group || *group < 0 || *group >= AppPreferences::tabGroupCount)
        return;
    NoteStore& store = m_services.noteStore();
    // openTab takes no group, so the note's group is made the active one first. The store, the
    // preferences and the pull tab each have to be told of the switch; when the group is already
    // active, none of them is touched.
    if (*group != store.activeGroup()) {
        store.tabs().switchToGroup(*group);
        m_shade.prefs().setActiveTabGroup(*group);
        m_shade.refreshPullTab();
    }
    store.tabs().openTab(*url);
    m_shade.expandShade(true);
}

StickyNoteWindowController* StickyNotes::openStickyNote(const OpenRequest& request)
{
    StickyWindowHelper helper;
    // The lambdas keep a bare pointer to the shade's window system. The shade declares it before
    // its StickyNotes, so it is destroyed after them and outlives the notes.
    WindowSystem* windows = &m_shade.windowSystem();
    helper.manage = [windows](QWidget& window) { windows->manage(window, WindowSystem::Role::sticky); };
    helper.setFloating = [windows](QWidget& window, bool floating) { windows->setFloating(window, floating); };
    helper.compositor = windows->hasCompositor();
    // Screens are passed as a function, so a note sees the layout of the moment it asks. The
    // compositor flag and the confirmation callback are copied instead: setting
    // confirmCloseWithoutSaving later affects only notes opened after that.
    helper.screens = [this] { return screens(); };
    helper.confirmCloseWithoutSaving = confirmCloseWithoutSaving;
    FileContentBinding::Options binding;
    binding.allowedRoots = noteRoots();

    auto* note = new StickyNoteWindowController(request.url, request.groupIndex, m_shade.prefs(), m_shade.appState(),
                                                m_shade.imageLoader(), m_shade.openDocuments(), request.centre,
                                                request.isNew, std::move(helper), std::move(binding), this);
    // Only cascaded and restored notes carry a frame; a note dropped at a point is placed by the
    // centre given to the constructor.
    if (request.frame)
        note->setFrame(*request.frame);
    if (!request.isFloating)
        note->setFloating(false);
    // The expanded height is set before the note collapses, so a note restored as a strip already
    // knows the size it opens to.
    note->setExpandedHeight(request.expandedHeight);
    if (request.isCollapsed)
        note->setCollapsedInPlace();
    // Wiring comes after the set-up above, so the calls that frame, unfloat or collapse the note
    // cannot reach noteChanged and shift the cascade or save a half-prepared note. The note joins
    // m_notes before the save, which would otherwise leave it out.
    wire(*note);
    m_notes.append(note);
    note->show();
    saveStickyNoteState();
    return note;
}

// Where a sticky note's file may be read and written: the vault and the file trees.
QStringList StickyNotes::noteRoots() const
{
    // Worked out anew on each call, so a change of the vault or the file trees counts from the
    // next check on.
    return NoteFileRoots::of(m_services.noteStore().vaultURL().toLocalFile(), m_shade.prefs().fileTrees());
}

void StickyNotes::wire(StickyNoteWindowController& note)
{
    // The callbacks hold the note through a QPointer, which turns null once the note is deleted,
    // so a late call does nothing instead of using a dead object.
    note.onStateChanged = [this, guard = QPointer<StickyNoteWindowController>(&note)] {
        if (guard)
            noteChanged(*guard);
    };
    // The shade's side of a restore is left to the observer of this notification, which opens the
    // tab and slides the shade open; handOffFocus is therefore not needed on this path.
    note.onRestore = [this, guard = QPointer<StickyNoteWindowController>(&note)](const QUrl& url, int groupIndex) {
        NotificationCenter::defaultCenter().post(Notifications::restoreStickyNote,
                                                 {{NotificationUserInfo::fileURL, url},
                                                  {NotificationUserInfo::groupIndex, groupIndex}});
        // By identity: another window on the same file stays.
        m_notes.removeOne(guard.data());
        saveStickyNoteState();
    };
    note.onClose = [this, guard = QPointer<StickyNoteWindowController>(&note)] {
        if (guard)
            noteClosed(*guard);
    };
    // A rename or a move in the app: the next run reopens the note at its new path.
    connect(&note.fileContent(), &FileContentBinding::urlChanged, this, &StickyNotes::saveStickyNoteState);
}

// The next cascaded note starts from here. A collapsed note passes on the
// size it expands to, not its strip.
void StickyNotes::noteChanged(StickyNoteWindowController& note)
{
    const QRectF frame = note.frame();
    m_lastOrigin = frame.topLeft();
    // With a strip of 260 x 14 at (100, 80) that expands to 320, the next note starts from (100,
    // 80) with a size of 260 x 320.
    m_lastSize = QSizeF(frame.width(), note.stickyState().isCollapsed() ? note.expandedHeight() : frame.height());
    saveStickyNoteState();
}

void StickyNotes::noteClosed(StickyNoteWindowController& note)
{
    m_notes.removeOne(&note);
    // This runs inside a callback of the note itself, so deleting it at once would destroy the
    // object whose code is still on the stack.
    note.deleteLater();
    saveStickyNoteState();
    // The focus moves in a later turn of the event loop, after the close that led here has
    // returned. Naming this object as the context drops the call if it is destroyed first.
    QTimer::singleShot(0, this, &StickyNotes::handOffFocus);
}

void StickyNotes::handOffFocus()
{
    // Goes from the newest note to the oldest and takes the first that is visible and not
    // minimized. Failing that the open shade comes forward, and with the shade closed the pull tab
    // pulses and is raised.
    for (auto it = m_notes.crbegin(); it != m_notes.crend(); ++it) {
        StickyNoteWindow* window = (*it)->window();
        if (window && window->isVisible() && !window->isMinimized()) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    if (m_shade.isOpen()) {
        m_shade.bringWindowForward();
        return;
    }
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    m_shade.pullTab().window().raise();
}

void StickyNotes::followGroupReorder(const QList<qint64>& sources)
{
    bool moved = false;
    for (StickyNoteWindowController* note : m_notes) {
        // The list holds old group numbers at their new positions. With {2, 0, 1} a note of group
        // 2 moves to 0, one of group 0 to 1 and one of group 1 to 2. Each note is looked up once
        // by its old number, so no move is applied twice; a group missing from the list keeps its
        // number.
        const qsizetype position = sources.indexOf(qint64(note->groupIndex()));
        if (position >= 0 && position != note->groupIndex()) {
            note->setGroupIndex(int(position));
            moved = true;
        }
    }
    if (moved)
        saveStickyNoteState();
}

QStringList StickyNotes::flushPendingSaves()
{
    QStringList failures;
    // A failed save does not stop the loop: the remaining notes are still written, and an empty
    // result means that none reported a failure.
    for (StickyNoteWindowController* note : m_notes) {
        if (const std::optional<QString> reason = note->fileContent().flushPendingSave())
            failures.append(QStringLiteral("%1: %2").arg(note->fileURL().toLocalFile(), *reason));
    }
    return failures;
}

void StickyNotes::saveStickyNoteState()
{
    QVariantList entries;
    for (StickyNoteWindowController* note : m_notes) {
        if (!note->window())
            continue;
        // The types matter as much as the keys: readStoredNote accepts path and frame only as
        // strings, the group only as an integer and the two flags only as booleans.
        entries.append(QVariantMap{
            {Keys::fileURL, note->fileURL().toLocalFile()},
            {Keys::frame, StickyNoteGeometry::frameText(note->frame())},
            {Keys::groupIndex, qint64(note->groupIndex())},
            {Keys::isFloating, note->stickyState().isFloating()},
            {Keys::isCollapsed, note->stickyState().isCollapsed()},
            {Keys::expandedHeight, note->expandedHeight()},
        });
    }
    m_shade.prefs().defaults().set(settingsKey, entries);
}

// A collapsed note is judged by the frame it expands to: its 14-px strip
// could never meet a screen by 50 x 50.
QRectF StickyNotes::reachableFrame(const StickyScreens& screens, const StoredNote& note)
{
    QRectF judged = note.frame;
    if (note.isCollapsed)
        judged.setHeight(note.expandedHeight);
    // Only the corner is taken from the clamped frame; the size stays the stored one. A 260 x 14
    // strip that expands to 320 is judged as 260 x 320 and comes back as 260 x 14 at the corner
    // found.
    const QRectF placed = StickyNoteGeometry::clampedToScreen(screens, judged);
    return QRectF(placed.topLeft(), note.frame.size());
}

std::optional<StickyNotes::StoredNote> StickyNotes::readStoredNote(const QVariantMap& entry, const QStringList& roots)
{
    const QVariant path = entry.value(Keys::fileURL);
    const QVariant frame = entry.value(Keys::frame);
    const std::optional<int> group = storedInteger(entry.value(Keys::groupIndex));
    // Path, frame and group are required, and an entry lacking one is skipped. The fields further
    // down fall back to their defaults instead, so a damaged flag does not cost the user the note.
    if (!isKind(path, QMetaType::QString) || !isKind(frame, QMetaType::QString) || !group)
        return std::nullopt;
    if (refusal(path.toString(), roots))
        return std::nullopt;
    StoredNote note;
    note.path = path.toString();
    note.frame = StickyNoteGeometry::usableFrame(StickyNoteGeometry::parseFrame(frame.toString()));
    note.groupIndex = *group;
    const QVariant floating = entry.value(Keys::isFloating);
    note.isFloating = isKind(floating, QMetaType::Bool) ? floating.toBool() : true;
    const QVariant collapsed = entry.value(Keys::isCollapsed);
    note.isCollapsed = isKind(collapsed, QMetaType::Bool) ? collapsed.toBool() : false;
    const QVariant height = entry.value(Keys::expandedHeight);
    // A whole number is accepted too, as a height of 320 may be stored as an integer.
    // storedInteger is asked only whether there is a value, so 0 also goes on to usableLength.
    if (isKind(height, QMetaType::Double) || storedInteger(height))
        note.expandedHeight = StickyNoteGeometry::usableLength(height.toDouble(), StickyNoteGeometry::defaultExpandedHeight);
    return note;
}

// At start the shade is closed: the user reads why once it is open.
void StickyNotes::tellNotRestored(const QVariant& path, const QStringList& roots)
{
    // Called for every skipped entry, whatever the cause; one rejected merely for its frame or
    // group yields no notice here and is dropped silently.
    if (const std::optional<QString> notice = notRestoredNotice(path, roots))
        m_services.noteStore().postStartUpNotice(*notice);
}

// All or nothing: a list holding anything but dictionaries restores nothing.
// Skipped entries leave the list at the first save.
void StickyNotes::restoreStickyNotes()
{
    const QVariant stored = m_shade.prefs().defaults().object(settingsKey);
    if (!isKind(stored, QMetaType::QVariantList))
        return;
    // The loops run over this copy because every openStickyNote saves, which replaces the stored
    // list with the notes opened so far.
    const QVariantList entries = stored.toList();
    // This check has to be a pass of its own before any note opens: finding a bad entry midway
    // would leave some notes restored and the stored list already rewritten.
    for (const QVariant& entry : entries) {
        if (!isKind(entry, QMetaType::QVariantMap))
            return;
    }
    const QStringList roots = noteRoots();
    for (const QVariant& entry : entries) {
        const std::optional<StoredNote> note = readStoredNote(entry.toMap(), roots);
        if (!note) {
            tellNotRestored(entry.toMap().value(Keys::fileURL), roots);
            continue;
        }
        OpenRequest request;
        request.url = QUrl::fromLocalFile(note->path);
        request.groupIndex = note->groupIndex;
        request.frame = reachableFrame(screens(), *note);
        request.isFloating = note->isFloating;
        request.isCollapsed = note->isCollapsed;
        request.expandedHeight = note->expandedHeight;
        openStickyNote(request);
    }
}
