#include "NotePreviewWindowController.h"

#include "FlexibleHostingView.h"
#include "NotePreviewWindowMath.h"
#include "NotePreviewWindowView.h"
#include "NotePreviewWindows.h"
#include "WindowFrameAutosave.h"

#include "MirelNotes/Ui/CloseWindowShortcut.h"
#include "MirelNotes/Ui/WindowCentring.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/PathRemap.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

NotePreviewWindowController::NotePreviewWindowController(const QUrl& url, qint64 groupIndex, const Stores& stores,
                                                         NotePreviewWindows& table)
    : m_url(url)
    , m_stores(stores)
    , m_table(&table)
    , m_pane(new PreviewPaneNode(this))
{
    loadPane();
    makeWindow(groupIndex, stores);
    closeWithStores(stores);
    connect(&stores.notes, &NoteStore::itemMoved, this, &NotePreviewWindowController::followMove);
}

NotePreviewWindowController::~NotePreviewWindowController()
{
    leaveOpenWindows();
    m_pane->cancelLoad();
    m_window.reset();
}

void NotePreviewWindowController::loadPane()
{
    m_pane->load(m_url, false,
                 {std::make_shared<NoteHistoryPreviewSource>(m_stores.history),
                  std::make_shared<NoteStorePreviewTracker>(&m_stores.notes)},
                 m_stores.prefs.fileTrees());
}

// An ordinary titled window (close, minimise, maximise) without a minimum
// size, centred unless its saved frame still meets a screen.
void NotePreviewWindowController::makeWindow(qint64 groupIndex, const Stores& stores)
{
    const QString path = m_url.toLocalFile();
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("notePreviewWindow"));
    m_window->setWindowTitle(NotePreviewWindowMath::windowTitle(path));
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    addCloseWindowShortcuts(*m_window);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_view = new NotePreviewWindowView(m_url, groupIndex, *m_pane, stores.notes, stores.documents, stores.prefs,
                                       stores.appState, stores.images, stores.standardDefaults);
    layout->addWidget(new FlexibleHostingView(m_view, m_window.get()));
    m_window->setMinimumSize(1, 1);
    m_window->resize(defaultSize);
    centreOnPrimaryScreen(*m_window);
    new WindowFrameAutosave(*m_window, NotePreviewWindowMath::autosaveName(path), stores.standardDefaults);
    m_window->installEventFilter(this);
}

// The window reads the stores as long as it shows; one that goes first takes
// the window with it.
void NotePreviewWindowController::closeWithStores(const Stores& stores)
{
    for (QObject* needed : {static_cast<QObject*>(&stores.notes), static_cast<QObject*>(&stores.prefs),
                            static_cast<QObject*>(&stores.history)}) {
        connect(needed, &QObject::destroyed, this, [this] { delete this; });
    }
}

void NotePreviewWindowController::bringToFront()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool NotePreviewWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void NotePreviewWindowController::windowWillClose()
{
    leaveOpenWindows();
    deleteLater();
}

// The note (or a folder above it) was renamed or moved in the app: the window
// shows it at its new address, under its new name, and the table finds it
// there. Its saved frame stays under the name it was opened with.
void NotePreviewWindowController::followMove(const QUrl& from, const QUrl& to)
{
    const std::optional<QUrl> moved = PathRemap::moved(m_url, from, to);
    if (!moved || *moved == m_url)
        return;
    if (m_table)
        m_table->move(m_url, *moved, this);
    m_url = *moved;
    m_window->setWindowTitle(NotePreviewWindowMath::windowTitle(m_url.toLocalFile()));
    m_view->followMove(m_url);
    loadPane();
}

// A closed window's controller may outlive its entry by a turn, while a new
// window of the same note already stands there.
void NotePreviewWindowController::leaveOpenWindows()
{
    if (m_table)
        m_table->remove(m_url, this);
}
