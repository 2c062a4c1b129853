/*
 * Stacks a title bar, a status line and, while expanded, a Markdown editor, and keeps them in step
 * with the file binding, the note's state and the preferences. Changes arrive as signals:
 * collapsing deletes the editor and expanding builds one, read-only and preference changes push
 * fresh editorOptions() into it, and load, save and notice changes end in showStatus. The editor
 * pointer is null while collapsed, so code outside buildEditor tests it first, and a new editor
 * picks up the current settings when it is built. The objects passed by reference must outlive the
 * view.
 */
#include "StickyNoteContentView.h"

#include "StickyTitleBar.h"

#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double stickyTintOpacity = 0.08;
constexpr double stickyBorderOpacity = 0.5;
// A failed save tints the whole note, so it is seen even while collapsed.
const QColor stickyFailureTint(220, 38, 38, 46);
constexpr int stickyStatusPixelSize = 10;
const QString dismissHint = QStringLiteral("Click to dismiss");

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

StickyNoteContentView::StickyNoteContentView(FileContentBinding& fileContent, StickyNoteState& state, int groupIndex,
                                             const QString& filename, AppPreferences& prefs, AppState& appState,
                                             ImageLoader& images, bool isNewNote, bool compositor, QWidget* parent)
    : QWidget(parent)
    , m_fileContent(fileContent)
    , m_state(state)
    , m_prefs(prefs)
    , m_appState(appState)
    , m_images(images)
    , m_groupIndex(groupIndex)
    , m_accent(groupColor(workspaceColorIndex(prefs, groupIndex)))
    , m_compositor(compositor)
    , m_shouldSelectHeading(isNewNote)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new StickyTitleBar(filename, m_accent, m_state, this);
    layout->addWidget(m_titleBar);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setFont(ShadeStyle::font(stickyStatusPixelSize));
    m_status->setContentsMargins(6, 2, 6, 2);
    m_status->hide();
    m_status->installEventFilter(this);
    layout->addWidget(m_status);
    // Item 2 of the layout, after the bar and the status line; buildEditor looks for the stretch
    // at this index.
    layout->addStretch(1);

    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(noticeMs);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { m_fileContent.setNotice({}); });
    connect(&m_state, &StickyNoteState::isCollapsedChanged, this, &StickyNoteContentView::followCollapse);
    connect(&m_state, &StickyNoteState::isReadOnlyChanged, this, &StickyNoteContentView::applyReadOnly);
    connect(&m_fileContent, &FileContentBinding::loadStateChanged, this, &StickyNoteContentView::applyReadOnly);
    connect(&m_fileContent, &FileContentBinding::loadStateChanged, this, &StickyNoteContentView::showStatus);
    connect(&m_fileContent, &FileContentBinding::saveStateChanged, this, [this](FileContentBinding::SaveState now) {
        // A save that went through answers a close that could not save.
        if (now == FileContentBinding::SaveState::saved)
            m_unsavedReason.clear();
        showStatus();
    });
    connect(&m_fileContent, &FileContentBinding::noticeChanged, this, [this] {
        // A new notice is about a later change: where an earlier conflict
        // kept the user's text is no longer what the note tells.
        m_keptIn.clear();
        showStatus();
    });
    // noticeChanged empties m_keptIn, so for one conflict this signal has to come after its
    // notice, or the path would be wiped.
    connect(&m_fileContent, &FileContentBinding::unsavedTextKept, this, [this](const QString& path) {
        // Beside the note its name is enough; elsewhere (the data folder) the
        // whole path says where to look.
        const bool beside = QFileInfo(path).absolutePath() == QFileInfo(m_fileContent.url().toLocalFile()).absolutePath();
        // An empty path means that no copy could be kept. For a note in /notes, /notes/a.md shows
        // as a.md, while /data/a.md shows in full.
        m_keptIn = path.isEmpty() ? QStringLiteral("Your text could not be kept in a copy")
                                  : QStringLiteral("Your text is kept in %1").arg(beside ? QFileInfo(path).fileName() : path);
        showStatus();
    });
    // A rename or a move in the app: the bar names the file as it is now.
    connect(&m_fileContent, &FileContentBinding::urlChanged, this, [this](const QUrl& url) {
        // Only the last suffix goes: v1.2.md is shown as v1.2.
        m_titleBar->setFilename(QFileInfo(url.toLocalFile()).completeBaseName());
        if (m_editor)
            m_editor->setDocumentURL(url);
    });
    connect(&m_prefs, &AppPreferences::changed, this, &StickyNoteContentView::applyPreferences);
    // The signals tell only of later changes, so the present state is applied once by hand. No
    // editor exists yet; followCollapse builds it with the current options if the note starts
    // expanded.
    applyPreferences();
    followCollapse();
    showStatus();
}

// The group's colour shows in the bar, in the editor and in this widget's own painting, and each
// of them has to be told.
void StickyNoteContentView::setGroupIndex(int groupIndex)
{
    m_groupIndex = groupIndex;
    m_accent = groupColor(workspaceColorIndex(m_prefs, groupIndex));
    m_titleBar->setAccent(m_accent);
    if (m_editor)
        m_editor->updateOptions(editorOptions());
    update();
}

QColor StickyNoteContentView::backgroundColor() const
{
    const Theme theme = m_prefs.theme();
    if (m_prefs.floatingTransparent())
        return ShadeStyle::materialForPreference(theme, true, WindowMaterial::ultraThin, m_compositor);
    return ShadeStyle::themeBackground(theme);
}

// Builds the full set each time, for a new editor as well as for an update of the running one, so
// both follow the same rules.
EditorOptions StickyNoteContentView::editorOptions() const
{
    EditorOptions options;
    // Either cause is enough, so toggling the note's own switch does not unlock a file that could
    // not be read.
    options.readOnly = m_state.isReadOnly() || m_fileContent.loadState() == FileContentBinding::LoadState::unreadable;
    options.forceRawMode = false;
    options.isSticky = true;
    options.accentGroup = m_groupIndex;
    options.gutterAccentColor = m_accent;
    options.headingScaleFactor = 0.8;
    options.editorMargin = int(m_prefs.editorMargin());
    options.editorVerticalInset = 4;
    options.checkboxStyle = m_prefs.checkboxStyle();
    options.checkboxColorMode = m_prefs.checkboxColorMode();
    options.autoContinueLists = m_prefs.autoContinueLists();
    options.autoContinueCheckboxLists = m_prefs.autoContinueCheckboxLists();
    options.autoContinueCheckboxes = m_prefs.autoContinueCheckboxes();
    options.autoContinueBlockquotes = m_prefs.autoContinueBlockquotes();
    options.parentCheckboxTracking = false;
    options.tableAutoFormat = TableAutoFormat::always;
    options.imageResizeStep = int(m_prefs.imageResizeStep());
    options.attachmentFolder = m_prefs.attachmentFolder();
    options.multiImageDropMode = m_prefs.multiImageDropMode();
    options.animateGifs = m_prefs.animateGifs();
    // Line numbers and whitespace marks stay off whatever the shade shows.
    StickyNoteState* state = &m_state;
    // Captures the state and not the view, so a stored copy does not depend on this widget. The
    // view learns of the switch through isReadOnlyChanged, which brings new options to the editor.
    options.onToggleReadOnly = [state] { state->setReadOnly(!state->isReadOnly()); };
    return options;
}

// Acts only on a real change: collapsed without an editor, or expanded with one, it leaves the
// layout alone, so repeated calls add no second stretch or editor.
void StickyNoteContentView::followCollapse()
{
    auto* box = static_cast<QVBoxLayout*>(layout());
    if (m_state.isCollapsed()) {
        if (m_editor) {
            // Deleted at once, so the layout drops its item and the new stretch becomes item 2
            // again.
            delete m_editor;
            m_editor = nullptr;
            // Holds the bar at the top while there is no editor.
            box->addStretch(1);
            showStatus();
        }
        return;
    }
    if (!m_editor) {
        buildEditor();
        showStatus(); // the new editor's reason to stay read-only, if any
    }
}

void StickyNoteContentView::buildEditor()
{
    EditorCreation creation;
    creation.selectHeading = m_shouldSelectHeading;
    creation.fileUndoManager = m_fileContent.sharedDocument()->undoHandle();
    // Once a view was created the heading is no longer selected; without this reset each expand of
    // a new note would select it again. The guard covers a callback that runs after this widget is
    // gone.
    creation.onViewCreated = [guard = QPointer<StickyNoteContentView>(this)] {
        if (guard)
            guard->m_shouldSelectHeading = false;
    };
    m_editor = new MarkdownEditorView(m_appState, {m_prefs, m_images}, m_fileContent.text(), editorOptions(), std::move(creation),
                                      this);
    EditorBinding::bindToDocument(*m_editor, m_fileContent.sharedDocument());
    connect(m_editor, &MarkdownEditorView::forcedReadOnlyNoticeChanged, this, &StickyNoteContentView::showStatus);
    m_editor->setDocumentURL(m_fileContent.url());
    m_editor->textView()->onCloseWindow = [state = &m_state] { state->onClose(); };
    auto* box = static_cast<QVBoxLayout*>(layout());
    // In place of the stretch that holds the bar up while collapsed.
    if (QLayoutItem* stretch = box->itemAt(2); stretch && stretch->spacerItem())
        delete box->takeAt(2);
    box->addWidget(m_editor, 1);
    // During construction the widget is not visible yet, so only expanding a shown note moves the
    // focus into the text.
    if (isVisible())
        m_editor->textView()->setFocus();
}

void StickyNoteContentView::applyPreferences()
{
    const bool dark = isDark(m_prefs.theme());
    setPalette(appearancePalette(dark));
    m_titleBar->setDark(dark);
    m_titleBar->setSnapMode(m_prefs.stickyCollapseSnap());
    if (m_editor) {
        m_editor->updateOptions(editorOptions());
        // Fonts, sizes and colours are read at styling: restyled now, the
        // note does not keep its old look until the next key.
        m_editor->textView()->rerender();
    }
    update();
}

void StickyNoteContentView::applyReadOnly()
{
    if (m_editor)
        m_editor->updateOptions(editorOptions());
}

// Picks one main text by rank: unreadable file, failed save, notice, then the reason a close could
// not save. The place of kept text and the editor's read-only notice follow on lines of their own,
// so a conflict can show its notice and, below it, "Your text is kept in a.md".
void StickyNoteContentView::showStatus()
{
    QString text;
    if (m_fileContent.loadState() == FileContentBinding::LoadState::unreadable)
        text = m_fileContent.loadFailure();
    else if (m_fileContent.saveState() == FileContentBinding::SaveState::failed)
        text = m_fileContent.saveFailure();
    else if (!m_fileContent.notice().isEmpty())
        text = m_fileContent.notice();
    else
        text = m_unsavedReason;
    // A held or empty notice needs no timer. A running one is not restarted, so refreshes for
    // other causes, such as a change of save state, do not prolong the notice.
    if (m_fileContent.notice().isEmpty() || m_fileContent.isNoticeHeld())
        m_noticeTimer.stop();
    else if (!m_noticeTimer.isActive())
        m_noticeTimer.start();
    m_status->setToolTip(m_fileContent.notice().isEmpty() && m_keptIn.isEmpty() ? QString() : dismissHint);
    if (!m_keptIn.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + m_keptIn;
    // The editor's own toast shows only in the shade, which may be closed.
    if (const QString readOnly = m_editor ? m_editor->forcedReadOnlyNotice() : QString(); !readOnly.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + readOnly;
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    // The save state also decides the tint, so the whole note is repainted, not just the label.
    update();
}

// A click on the line answers a notice: it and the place of kept words go.
// A failure or an unreadable file stays, as it still holds.
bool StickyNoteContentView::eventFilter(QObject* watched, QEvent* event)
{
    // m_keptIn has no signal of its own, hence the direct showStatus. The reason in
    // m_unsavedReason survives the click; a successful save clears it.
    if (watched == m_status && event->type() == QEvent::MouseButtonRelease) {
        m_keptIn.clear();
        m_fileContent.setNotice({});
        showStatus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StickyNoteContentView::showUnsavedReason(const QString& reason)
{
    m_unsavedReason = reason;
    showStatus();
}

void StickyNoteContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode overwrites the old pixels, alpha included, so a translucent background does not
    // build up over repeated paints. The tints need SourceOver again to blend with that fill; in
    // Source mode the faint accent would replace it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), backgroundColor());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_prefs.tintEditorBackground())
        painter.fillRect(rect(), withOpacity(m_accent, stickyTintOpacity));
    if (m_fileContent.saveState() == FileContentBinding::SaveState::failed)
        painter.fillRect(rect(), stickyFailureTint);
    if (m_prefs.stickyNoteBorder()) {
        painter.setPen(QPen(withOpacity(m_accent, stickyBorderOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        // Aliased, a rectangle one pixel short covers the outermost pixels.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
