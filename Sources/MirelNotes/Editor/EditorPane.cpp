#include "EditorPane.h"

#include "MirelNotes/Editor/Conflict/ConflictBanner.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/Find/EditorFindController.h"
#include "MirelNotes/Editor/EditorPaneLayers.h"
#include "MirelNotes/Editor/EditorPaneOptions.h"
#include "MirelNotes/Editor/EditorPlaceholder.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/Find/FindReplaceBar.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

constexpr double toastSeconds = 3.0;

} // namespace

EditorPane::EditorPane(NoteStore& store, AppState& state, ImageLoader& images, AppPreferences& prefs,
                       ConflictDiffWindowController& conflictWindow, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(state)
    , m_images(images)
    , m_prefs(prefs)
    , m_conflictWindow(conflictWindow)
    , m_layers(new EditorPaneLayers(this))
    , m_placeholder(new EditorPlaceholder(state.isDarkTheme()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_layers, 1);
    m_layers->setBase(m_placeholder);
    wireStore();
    wireState();
    takeFileErrorNotice(); // the note open before the pane was made may have one waiting
    observeFindNotifications();
    conflictChanged();
    showFindBar(m_state.showFindBar());
    if (m_store.selectedURL() && !TabAddress::isPluginTab(*m_store.selectedURL()))
        buildEditor(*m_store.selectedURL(), false);
}

EditorPane::~EditorPane() = default;

MarkdownEditorView* EditorPane::editor() const
{
    return m_editor;
}

FindReplaceBar* EditorPane::findBar() const
{
    return m_findBar;
}

void EditorPane::wireStore()
{
    connect(&m_store, &NoteStore::selectedURLChanged, this, &EditorPane::selectionChanged);
    connect(&m_store, &NoteStore::mergeConflictChanged, this, &EditorPane::conflictChanged);
    connect(&m_store, &NoteStore::isReadOnlyChanged, this, &EditorPane::refreshOptions);
    connect(&m_store, &NoteStore::isReadOnlyChanged, this, [this](bool readOnly) {
        if (!readOnly)
            showFileNotice(std::nullopt);
    });
    connect(&m_store, &NoteStore::activeGroupChanged, this, &EditorPane::refreshOptions);
    connect(&m_store, &NoteStore::treeChanged, this, &EditorPane::refreshImageIndex);
    // Each notice is shown once and handed back, so the same text set again
    // shows again. A conflict is no success: it never wears the success tick.
    connect(&m_store, &NoteStore::externalReloadNoticeChanged, this, [this](const std::optional<QString>& notice) {
        if (!notice)
            return;
        m_state.toast(*notice, toastSeconds,
                      ExternalChangeCheck::isConflictNotice(*notice) ? ToastKind::warning : ToastKind::success);
        m_store.setExternalReloadNotice(std::nullopt);
    });
    connect(&m_store, &NoteStore::fileErrorNoticeChanged, this, &EditorPane::takeFileErrorNotice);
    connect(&m_store, &NoteStore::saveRecovered, this,
            [this](const QString& message) { m_state.toast(message, toastSeconds); });
}

void EditorPane::wireState()
{
    connect(&m_state, &AppState::readOnlyChanged, this, &EditorPane::refreshOptions);
    connect(&m_state, &AppState::showFindBarChanged, this, &EditorPane::showFindBar);
    connect(&m_state, &AppState::isDarkThemeChanged, this, &EditorPane::refreshLook);
    connect(&m_prefs, &AppPreferences::changed, this, &EditorPane::refreshOptions);
}

void EditorPane::observeFindNotifications()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto forward = [this](void (EditorFindController::*action)()) {
        return [this, action](const QVariantMap&, QObject*) {
            if (m_find)
                (m_find->*action)();
        };
    };
    center.addObserver(Notifications::findQueryChanged, this, forward(&EditorFindController::performFind));
    center.addObserver(Notifications::findNext, this, forward(&EditorFindController::findNextMatch));
    center.addObserver(Notifications::findPrevious, this, forward(&EditorFindController::findPreviousMatch));
    center.addObserver(Notifications::replaceOne, this, forward(&EditorFindController::replaceCurrent));
    center.addObserver(Notifications::replaceAll, this, forward(&EditorFindController::replaceAllMatches));
}

// The store publishes a new selection before it loads that note's text (and
// a rename publishes it from inside the old editor's caret handling): the old
// editor goes at once, the new one is made on the next turn from what the
// store then holds.
void EditorPane::selectionChanged()
{
    const std::optional<QUrl>& selected = m_store.selectedURL();
    if (m_editor && selected == m_editorURL)
        return;
    // A note the user just made takes the keys typed after the command,
    // wherever the focus was (the search field, a group without an editor).
    const bool hadFocus = (m_editor && m_editor->textView()->hasFocus()) || m_store.selectHeadingOnNextLoad();
    if (hadFocus)
        holdKeys(); // before the old editor hides, so focus goes nowhere else
    dropEditor();
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this, hadFocus] {
        m_rebuildPending = false;
        const std::optional<QUrl>& url = m_store.selectedURL();
        if (!m_editor && url && !TabAddress::isPluginTab(*url))
            buildEditor(*url, hadFocus || m_holdingKeys);
        replayHeldKeys();
    }, Qt::QueuedConnection);
}

void EditorPane::holdKeys()
{
    m_holdingKeys = true;
    setFocus(Qt::OtherFocusReason);
}

bool EditorPane::holdKey(QKeyEvent* event)
{
    if (!m_holdingKeys)
        return false;
    m_heldKeys.emplace_back(event->clone());
    event->accept();
    return true;
}

void EditorPane::keyPressEvent(QKeyEvent* event)
{
    if (!holdKey(event))
        QWidget::keyPressEvent(event);
}

// While a conflict waits for its answer the editor is read-only: a key that
// would have written there is told about, not dropped unseen.
bool EditorPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_store.mergeConflict() && m_editor && watched == m_editor->textView()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool writes = !key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (writes)
            m_state.toast(ExternalChangeCheck::conflictTakesNoKeysNotice, toastSeconds, ToastKind::warning);
    }
    return QWidget::eventFilter(watched, event);
}

void EditorPane::keyReleaseEvent(QKeyEvent* event)
{
    if (!holdKey(event))
        QWidget::keyReleaseEvent(event);
}

// Keys for a plug-in tab (no editor) are dropped. A replayed key that renames
// the note again starts a new hold, which keeps the keys not yet replayed.
void EditorPane::replayHeldKeys()
{
    std::deque<std::unique_ptr<QKeyEvent>> keys = std::exchange(m_heldKeys, {});
    m_holdingKeys = false;
    while (!keys.empty() && m_editor && !m_holdingKeys) {
        const std::unique_ptr<QKeyEvent> key = std::move(keys.front());
        keys.pop_front();
        QCoreApplication::sendEvent(m_editor->textView(), key.get());
    }
    if (m_holdingKeys)
        m_heldKeys = std::move(keys);
}

void EditorPane::dropEditor()
{
    if (!m_editor)
        return;
    MarkdownEditorView* old = m_editor;
    QObject::disconnect(&m_store, nullptr, old, nullptr);
    QObject::disconnect(old, nullptr, &m_store, nullptr);
    old->onLeaveLine1 = nullptr;
    old->hide();
    old->deleteLater();
    m_editor = nullptr;
    m_find = nullptr;
    m_editorURL.reset();
    m_layers->setBase(m_placeholder);
    m_placeholder->show();
}

void EditorPane::buildEditor(const QUrl& url, bool takeFocus)
{
    EditorCreation creation;
    creation.selectHeading = m_store.selectHeadingOnNextLoad();
    if (const std::optional<int> caret = m_store.restoreCursorOnNextLoad())
        creation.restoreCursor = *caret;
    creation.fileUndoManager = m_store.undoManager(url);
    // Taken now, not a turn later: keys replayed into this editor may rename
    // the note at once, and the next editor must find the caret they left.
    m_store.setSelectHeadingOnNextLoad(false);
    m_store.setRestoreCursorOnNextLoad(std::nullopt);
    auto* editor =
        new MarkdownEditorView(m_state, {m_prefs, m_images}, m_store.editingContent(), currentOptions(), std::move(creation));
    editor->setDocumentURL(url);
    applyImageSources(*editor);
    editor->onLeaveLine1 = [this](qsizetype caret) { renameFromHeading(caret); };
    EditorBinding::bindToNoteStore(*editor, m_store);
    editor->textView()->installEventFilter(this);
    m_editor = editor;
    m_editorURL = url;
    m_find = new EditorFindController(*editor->textView(), m_state);
    m_placeholder->hide();
    m_layers->setBase(editor);
    if (takeFocus)
        editor->textView()->setFocus(Qt::OtherFocusReason);
    if (m_state.showFindBar())
        m_find->refreshAfterEdit();
}

EditorOptions EditorPane::currentOptions() const
{
    const EditorPaneOptions::ReadOnlyReasons reasons{m_state.readOnly(), m_store.mergeConflict().has_value(),
                                                     m_store.isReadOnly()};
    EditorOptions options = EditorPaneOptions::make(m_prefs, reasons, m_store.activeGroup());
    options.bottomClearance = m_bottomClearance;
    options.checkTitleCollision = [store = &m_store](const QString& title) {
        return store->operations().titleCollidesWithSibling(title);
    };
    return options;
}

void EditorPane::setBottomClearance(int pixels)
{
    if (pixels == m_bottomClearance)
        return; // a new inset lays the whole text out again
    m_bottomClearance = pixels;
    refreshOptions();
}

void EditorPane::refreshOptions()
{
    if (m_editor)
        m_editor->updateOptions(currentOptions());
}

void EditorPane::refreshImageIndex()
{
    if (m_editor)
        applyImageSources(*m_editor);
}

// Embeds resolve only inside the vault and the file trees' roots: without
// them the renderer refuses every image.
void EditorPane::applyImageSources(MarkdownEditorView& editor) const
{
    editor.textView()->renderer().setImageRoots(ImageFileResolver::rootsFor(m_store.vaultURL(), m_prefs.fileTrees()));
    editor.setImageIndex(m_store.imageIndex());
}

void EditorPane::conflictChanged()
{
    const bool pending = m_store.mergeConflict().has_value();
    if (pending && !m_banner) {
        m_banner = new ConflictBanner([this] { m_store.resolveConflict(true); },
                                      [this] { m_store.resolveConflict(false); }, [this] { viewConflict(); }, this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_banner);
        m_banner->show();
    } else if (!pending && m_banner) {
        m_banner->hide();
        m_banner->deleteLater(); // its button's click may be what resolved it
        m_banner = nullptr;
    }
    refreshOptions();
}

// A note that cannot be read opens read-only: a toast alone would leave an
// empty editor without a word once it fades, so the reason stays above it.
void EditorPane::takeFileErrorNotice()
{
    const std::optional<QString> notice = m_store.fileErrorNotice();
    if (!notice)
        return;
    if (m_store.isReadOnly())
        showFileNotice(notice);
    m_state.toast(*notice, toastSeconds, ToastKind::warning);
    m_store.setFileErrorNotice(std::nullopt);
}

void EditorPane::showFileNotice(const std::optional<QString>& notice)
{
    if (notice && !m_fileNotice) {
        m_fileNotice = new QLabel(this);
        m_fileNotice->setWordWrap(true);
        m_fileNotice->setContentsMargins(12, 6, 12, 6);
        m_fileNotice->setTextFormat(Qt::PlainText);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_fileNotice);
    }
    if (!m_fileNotice)
        return;
    m_fileNotice->setText(notice.value_or(QString()));
    m_fileNotice->setVisible(notice.has_value());
}

void EditorPane::viewConflict()
{
    if (const std::optional<MergeConflict>& conflict = m_store.mergeConflict())
        m_conflictWindow.show(*conflict);
}

// A bar closed from inside its own click handling is deleted later; the
// keyboard goes back to the editor when the bar had it.
void EditorPane::showFindBar(bool shown)
{
    if (shown && !m_findBar) {
        m_findBar = new FindReplaceBar(m_state);
        m_layers->setFindBar(m_findBar);
    } else if (!shown && m_findBar) {
        // The window's own focus widget, not the application's: in window
        // mode the window manager's window may hold the keys while Qt names
        // no active window, and the keys must still go back to the note.
        const bool hadFocus = m_findBar->isAncestorOf(window()->focusWidget());
        m_findBar->hide();
        m_findBar->deleteLater();
        m_findBar = nullptr;
        m_layers->setFindBar(nullptr);
        if (m_find)
            m_find->clearFindHighlights();
        if (hadFocus && m_editor)
            m_editor->textView()->setFocus(Qt::OtherFocusReason);
    }
}

// The caret's offset is stored before the rename: the rename publishes the
// new selection at once, and the new editor reads the offset as it is made.
// Without a rename the request is withdrawn, or the next note opened would
// take this caret.
void EditorPane::renameFromHeading(qsizetype caret)
{
    m_store.setRestoreCursorOnNextLoad(int(std::min<qsizetype>(caret, std::numeric_limits<int>::max())));
    const std::optional<QString> name = m_store.operations().renameFromHeading(m_store.editingContent());
    if (name)
        m_state.toast(QStringLiteral("Renamed to ") + *name, toastSeconds);
    else
        m_store.setRestoreCursorOnNextLoad(std::nullopt);
}

void EditorPane::refreshLook()
{
    m_placeholder->setDark(m_state.isDarkTheme());
}
