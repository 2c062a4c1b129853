#include "EditorTextView.h"

#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/CaretPopups/CaretPopupController.h"
#include "MirelNotes/Editor/DocumentTextFolding.h"
#include "MirelNotes/Editor/EditorDocumentLayout.h"
#include "MirelNotes/Editor/EditorDrawing.h"
#include "MirelNotes/Editor/EditorHoverTracker.h"
#include "MirelNotes/Editor/Images/EditorImageInserter.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorMouseHandler.h"
#include "MirelNotes/Editor/EditorKeyHandler.h"
#include "MirelNotes/Editor/EditorTableCaret.h"
#include "MirelNotes/Editor/Toolbars/EditorToolbars.h"
#include "MirelNotes/Editor/WrapModeRule.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/StableCursor.h"
#include "MirelNotesCore/Editing/TableFormatter.h"
#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Editing/TitleUniqueness.h"
#include "MirelNotesCore/History/CaretThroughLineDiff.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A width change renders once the drag pauses this long.
constexpr int resizeRenderDelayMs = 100;

} // namespace

EditorTextView::EditorTextView(AppState& appState, const TextViewServices& services, const EditorOptions& options,
                               std::shared_ptr<UndoHandle> fileUndoManager, QWidget* parent)
    : QTextEdit(parent)
    , m_appState(appState)
    , m_prefs(services.prefs)
    , m_imageLoader(services.images)
    , m_options(options)
    , m_renderer(services.prefs, &services.images)
    , m_undo(std::move(fileUndoManager))
{
    setUp();
    observeNotifications();
}

EditorTextView::~EditorTextView() = default;

// The document's undo goes off and the renderer's target attaches before any
// text is loaded: attaching to a loaded megabyte lays it all out twice.
void EditorTextView::setUp()
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentLayout(new EditorDocumentLayout(document()));
    m_target = new QTextEditRenderTarget(this, this);
    m_styler = std::make_unique<BackgroundStyler>(*this, m_renderer, *m_target);
    setLoadsInSteps(true);
    applyInset();
    m_tracker = std::make_unique<EditorChangeTracker>(*m_target);
    m_tracker->onChange = [this](const TextEditRecord& change) { announce(change, true); };
    m_tracker->onEditReported = [this] { renderWithinEdit(); };
    EditApplier::Hooks hooks{[this] { return m_options.readOnly; },
                             [this](const TextEditRecord& change, bool record) { announce(change, record); },
                             [this] { return text(); }};
    m_applier = std::make_unique<EditApplier>(*this, *m_tracker, std::move(hooks));
    m_keys = std::make_unique<EditorKeyHandler>(*this, m_appState);
    m_tableCaret = std::make_unique<EditorTableCaret>(*this);
    m_popups = std::make_unique<CaretPopupController>(*this);
    m_toolbars = std::make_unique<EditorToolbars>(*this);
    onOpenSlashMenu = [this] { m_popups->openSlashPanelFromShortcut(); };
    m_images = std::make_unique<EditorImageInserter>(*this, m_appState);
    m_imagePass = std::make_unique<EditorImagePass>(*this, m_imageLoader);
    m_mouse = std::make_unique<EditorMouseHandler>(*this, *m_imagePass);
    m_hover = std::make_unique<EditorHoverTracker>(*this, *m_imagePass, *m_mouse);
    viewport()->setMouseTracking(true);
    m_drawing = std::make_unique<EditorDrawing>(*this);
    m_drawing->setImagePass([this](QPainter& painter, const PaintContext&, DrawList&) {
        m_imagePass->paintImages(painter);
    });
    m_drawing->setEmojiPass([this](QPainter& painter, const PaintContext&, DrawList&) {
        m_imagePass->paintEmoji(painter);
    });
    // A scroll into text still waiting for its styling styles it before the
    // frame that shows it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_styler->styleVisible(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorTextView::updateGutterIcon);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isTooLowForTheCaretLine())
            m_scrolledWhileTooLow = true;
    });
    connect(this, &EditorTextView::rendered, this, &EditorTextView::updateGutterIcon);
    connect(this, &EditorTextView::rendered, this, [this] {
        if (!m_findHighlights.isEmpty())
            refreshExtraSelections();
    });
    m_resizeRender.setSingleShot(true);
    m_resizeRender.setInterval(resizeRenderDelayMs);
    connect(&m_resizeRender, &QTimer::timeout, this, &EditorTextView::fullRender);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        repaintGutter();
        selectionMoved(false);
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] { selectionMoved(false); });
    m_renderer.setRawMode(m_appState.rawMode());
    QTextEdit::setReadOnly(m_options.readOnly);
    setTextInteractionFlags(m_options.readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                               : Qt::TextEditorInteraction);
    applyBaseLook();
}

void EditorTextView::observeNotifications()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(Notifications::rawModeToggled, this, [this](const QVariantMap&, QObject*) {
        handleRawModeToggled();
    });
    center.addObserver(Notifications::insertImageAtCursor, this, [this](const QVariantMap& info, QObject*) {
        m_images->insertAtCursor(info);
    });
}

// The body font at the effective size in pixels (the renderer's own), and the
// theme's foreground; the host draws the background.
void EditorTextView::applyBaseLook()
{
    const AppPreferences& prefs = m_prefs;
    QFont font = QFontDatabase::hasFamily(prefs.bodyFontName()) ? QFont(prefs.bodyFontName())
                                                                 : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qMax(1, qRound(prefs.effectiveBodyFontSize())));
    if (document()->defaultFont() != font)
        document()->setDefaultFont(font);
    const RenderPalette palette(prefs, m_options.accentGroup);
    QPalette colors = this->palette();
    QColor foreground = QtStyleConversion::toQColor(palette.themeColors().foreground);
    foreground.setAlpha(255);
    colors.setColor(QPalette::Text, foreground);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    viewport()->setAutoFillBackground(false);
}

void EditorTextView::rerender()
{
    applyBaseLook();
    // Asked on a settings change the renderer may not have heard of yet: the
    // pass must restyle everything, not only what the text changed.
    m_renderer.noteSettingsChanged();
    fullRender();
    viewport()->update();
}

// A flag the drawing reads (line numbers, whitespace marks) shows at once.
void EditorTextView::setOptions(const EditorOptions& options)
{
    if (adoptOptions(options))
        fullRender();
    viewport()->update();
}

bool EditorTextView::adoptOptions(const EditorOptions& options)
{
    const bool readOnlyChanged = options.readOnly != m_options.readOnly;
    const bool marginChanged = options.editorMargin != m_options.editorMargin;
    const bool clearanceChanged = options.bottomClearance != m_options.bottomClearance;
    const int verticalInset = m_options.editorVerticalInset; // fixed at creation
    m_options = options;
    m_options.editorVerticalInset = verticalInset;
    if (readOnlyChanged) {
        QTextEdit::setReadOnly(m_options.readOnly);
        setTextInteractionFlags(m_options.readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                   : Qt::TextEditorInteraction);
    }
    if (marginChanged || clearanceChanged)
        applyInset();
    return marginChanged;
}

void EditorTextView::applyInset()
{
    m_target->setInset(2.0 * m_options.editorMargin, m_options.editorVerticalInset, bottomInset());
}

int EditorTextView::bottomInset() const
{
    return std::max(m_options.editorVerticalInset, m_options.bottomClearance);
}

QString EditorTextView::text() const
{
    return m_target->text();
}

const StyleStore& EditorTextView::styles() const
{
    return m_target->store();
}

// A text the document cannot hold verbatim goes in folded, one character for
// one, so positions stay those of the note (such a note is shown read-only).
void EditorTextView::loadText(const QString& text)
{
    load(text);
    m_undo.adoptInitialText(this->text());
}

void EditorTextView::loadShownText(const QString& text)
{
    load(text);
}

void EditorTextView::load(const QString& text)
{
    m_tracker->beginIgnoring();
    wrapFor(text); // before the first layout, which is the costly one
    // Loading leaves the document's cursor after the text; a note opens at
    // its top, and the load is no caret move of the user's. Nor is the
    // cursor's passing stop at the text's end: styling and laying out around
    // it, while no line has a height yet, laid out most of a long note.
    m_applying = true;
    setDocumentText(DocumentTextFolding::folded(text));
    m_applier->setSelection(TextSelection::caret(0));
    m_applying = false;
    verticalScrollBar()->setValue(0); // the caret's own scroll stops at its line, below the top inset
    m_tracker->endIgnoring();
    ++m_revision;
    m_lastSelection = selection();
    m_styler->schedule(); // a long text is laid out lazily
}

// Setting the text resets the root frame, whose inset then comes back: the
// paragraphs are laid out once, at the end, instead of after each.
void EditorTextView::setDocumentText(const QString& folded)
{
    auto* documentLayout = static_cast<EditorDocumentLayout*>(document()->documentLayout());
    documentLayout->setHeld(true);
    m_target->setText(folded);
    applyInset();
    documentLayout->setHeld(false);
}

void EditorTextView::wrapFor(QStringView text)
{
    const QTextOption::WrapMode mode = WrapModeRule::modeFor(text);
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

// Only the edited paragraph is read on a keystroke; the whole note only while
// it breaks anywhere, to find out whether it still must.
void EditorTextView::wrapForEditedBlock()
{
    if (WrapModeRule::hasLongRun(textCursor().block().text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    else if (wordWrapMode() == QTextOption::WrapAnywhere)
        wrapFor(text());
}

// Only the lines an outside change touched are read (a run never crosses a
// line): another program writing to a big note many times a second would
// have the whole note read each time. The whole note only while it breaks
// anywhere, to find out whether it still must.
void EditorTextView::wrapForChange(const QString& newText, const TextEditRecord& change)
{
    if (wordWrapMode() == QTextOption::WrapAnywhere) {
        wrapFor(newText);
        return;
    }
    const qsizetype from = change.from == 0 ? 0 : newText.lastIndexOf(u'\n', change.from - 1) + 1;
    const qsizetype lineEnd = newText.indexOf(u'\n', change.from + change.inserted.size());
    const qsizetype to = lineEnd < 0 ? newText.size() : lineEnd;
    if (WrapModeRule::hasLongRun(QStringView(newText).sliced(from, to - from)))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

// A caret in text the change took away (the user's line replaced by another
// program's) goes after what replaced it, so that the next keys follow that
// text instead of landing inside it. A caret outside the change sits in text
// the change kept, and keeps its place in it exactly: a search for the text
// before it would stop at an earlier copy (a run of one held key), sending the
// next keys back into the run. Only a whole replacement (no change found) is
// left to that search. A change that only wraps the caret's text (a line
// written above it and a final line break after it) took nothing away: the
// caret keeps its place in the text, which the inserted one holds whole.
// Nor did two edits on either side of the caret that the smallest change
// joins into one (a line written at the top and one at the end, as another
// program's steady writes bring them): the text just before the caret still
// stands in the new text, and the caret stays after it rather than going to
// the change's end, inside the other program's last line. Whatever joined
// the edits, a caret on a line the line diff of the two texts keeps stays on
// that line at its column: the keys that follow stay in the user's line.
namespace {

// Where the removed lines stand whole among the inserted ones, if they do.
std::optional<qsizetype> keptWhole(const TextEditRecord& change)
{
    const QString& removed = change.removed;
    const QString& inserted = change.inserted;
    if (removed.isEmpty())
        return std::nullopt;
    for (qsizetype at = inserted.indexOf(removed); at >= 0; at = inserted.indexOf(removed, at + 1)) {
        const qsizetype end = at + removed.size();
        const bool startsLine = at == 0 || inserted.at(at - 1) == u'\n';
        const bool endsLine = end == inserted.size() || inserted.at(end) == u'\n';
        if (startsLine && endsLine)
            return at;
    }
    return std::nullopt;
}

// A pure insertion found right at the caret may as well stand earlier, where
// the text before the caret repeats its end ("tea" to "teal\ntea" is "teal\n"
// written before "tea"). When that earlier place starts the caret's line and
// the insertion there ends a line, whole lines were written above the
// caret's: the caret follows its own text.
bool linesWrittenAbove(qsizetype caret, const QString& old, const TextEditRecord& change)
{
    const QString& inserted = change.inserted;
    if (!change.removed.isEmpty() || caret != change.from)
        return false;
    for (qsizetype shift = 1; shift < inserted.size() && shift <= caret; ++shift) {
        if (old.at(caret - shift) != inserted.at(inserted.size() - shift))
            return false;
        const qsizetype start = caret - shift;
        const bool startsLine = start == 0 || old.at(start - 1) == u'\n';
        if (startsLine && inserted.at(inserted.size() - shift - 1) == u'\n')
            return true;
    }
    return false;
}

// The caret on the note's last line, which had no line break after it; the
// change runs to the end, and the new text ends with a line break after a
// last line that the caret's line begins with: the other version holds the
// user's line (without what was typed on it since), and a final line break.
// The caret goes to the end of that line, before the break, so that the next
// words continue the line the user was on rather than starting a new one.
std::optional<qsizetype> endOfKeptLastLine(qsizetype caret, const QString& old, const QString& now,
                                           const TextEditRecord& change)
{
    const bool runsToTheEnd = change.from + change.removed.size() == old.size();
    if (!runsToTheEnd || caret == 0 || caret != old.size() || old.endsWith(u'\n') || now.size() < 2
        || !now.endsWith(u'\n'))
        return std::nullopt;
    const qsizetype lineStart = old.lastIndexOf(u'\n', caret - 1) + 1;
    const qsizetype keptStart = now.lastIndexOf(u'\n', now.size() - 2) + 1;
    const QStringView kept = QStringView(now).sliced(keptStart, now.size() - 1 - keptStart);
    if (kept.isEmpty() || keptStart < change.from || !QStringView(old).sliced(lineStart).startsWith(kept))
        return std::nullopt;
    return now.size() - 1;
}

qsizetype caretAfterOutsideChange(qsizetype caret, const QString& old, const QString& now,
                                  const std::optional<TextEditRecord>& change)
{
    if (!change)
        return stableCursor(caret, old, now);
    const qsizetype removedEnd = change->from + change->removed.size();
    if (linesWrittenAbove(caret, old, *change))
        return caret + change->inserted.size();
    if (caret <= change->from)
        return caret;
    if (caret <= removedEnd) {
        if (const std::optional<qsizetype> onItsLine = caretThroughLineDiff(caret, old, now))
            return *onItsLine;
        if (const std::optional<qsizetype> kept = keptWhole(*change))
            return change->from + *kept + (caret - change->from);
        if (const std::optional<qsizetype> anchored = anchoredCursor(caret, old, now))
            return *anchored;
        if (const std::optional<qsizetype> lineEnd = endOfKeptLastLine(caret, old, now, *change))
            return *lineEnd;
        return ClusterSnap::floor(now, std::min(now.size(), change->from + change->inserted.size()));
    }
    return std::min(now.size(), caret + change->inserted.size() - change->removed.size());
}

} // namespace

void EditorTextView::replaceFromOutside(const QString& newText, bool verbatim)
{
    const QString old = text();
    const qsizetype oldCaret = selection().position;
    const int scroll = verticalScrollBar()->value();
    m_applying = true; // the document moves the caret with the text: not a move of the user's
    m_tracker->beginIgnoring();
    std::optional<TextEditRecord> change;
    if (!verbatim) {
        wrapFor(newText);
        setDocumentText(DocumentTextFolding::folded(newText));
    } else if ((change = TextEditRecords::smallestChange(old, newText))) {
        wrapForChange(newText, *change);
        QTextCursor cursor(document());
        cursor.setPosition(int(change->from));
        cursor.setPosition(int(change->from + change->removed.size()), QTextCursor::KeepAnchor);
        cursor.insertText(change->inserted);
    }
    m_tracker->endIgnoring();
    ++m_revision;
    m_undo.adoptOutsideText(text());
    if (m_options.readOnly) {
        m_applier->setSelection(TextSelection::caret(0));
        verticalScrollBar()->setValue(0);
    } else {
        m_applier->setSelection(TextSelection::caret(caretAfterOutsideChange(oldCaret, old, text(), change)));
        verticalScrollBar()->setValue(scroll);
    }
    m_applying = false;
    // The typing run stays open: a text from another editor of the file is
    // that editor's typing, already in the shared history.
    m_lastSelection = selection();
    fullRender();
}

void EditorTextView::setSelection(TextSelection selection)
{
    m_applier->setSelection(ClusterSnap::clamp(text(), selection));
}

bool EditorTextView::applyStep(const std::optional<EditStep>& step)
{
    if (!step)
        return false;
    m_undo.breakTypingRun();
    m_applying = true;
    const bool changed = m_applier->apply(*step);
    m_applying = false;
    selectionMoved(true);
    return changed;
}

// An undone re-alignment stays undone: the table the caret lands in counts
// as examined until the caret leaves it.
QString EditorTextView::applyFromHistory(const TextReplacement& replacement, TextSelection selection)
{
    m_applying = true;
    const QString after = m_applier->applyUnrecorded(replacement, selection);
    if (const std::optional<TextRange> table = tableFullRange())
        m_lastFormattedTableLocation = table->start;
    m_applying = false;
    selectionMoved(true);
    return after;
}

EditingContext EditorTextView::editingContext() const
{
    EditingContext context;
    context.options = {m_options.autoContinueLists, m_options.autoContinueCheckboxLists,
                       m_options.autoContinueCheckboxes, m_options.autoContinueBlockquotes, m_options.readOnly};
    context.isInsideCodeBlock = [this](qsizetype position) { return m_renderer.isInsideCodeBlock(position, text()); };
    context.isHidden = [this](qsizetype position) { return m_target->store().isHidden(position); };
    return context;
}

// ---- The change handling

void EditorTextView::announce(TextEditRecord change, bool recordUndo)
{
    if (recordUndo)
        m_undo.record(std::move(change), text());
    didChangeText();
}

// Every change: the binding's write, the restyle, the caret into view, the
// find refresh and the first-line title check.
void EditorTextView::didChangeText()
{
    ++m_revision;
    wrapForEditedBlock();
    emit textDidChange(text());
    if (!reuseEditRender())
        renderPass();
    m_renderedRevision = m_revision;
    m_renderedSelection = selection();
    m_styler->schedule(); // a long replacement leaves paragraphs to lay out
    emit rendered();
    revealCaretLine();
    if (afterTextChange)
        afterTextChange();
    validateTitleUniqueness();
}

// The caret's whole line with the text's insets beside it, as the ends of
// the text show: Qt's own reveal stops with the caret's foot on the view's
// edge, where the shade's border and rounded corners (and, at its foot, the
// build label) lie over it.
void EditorTextView::revealCaretLine()
{
    ensureCursorVisible();
    const QRectF line = geometry().lineRect(selection().position);
    const int inset = m_options.editorVerticalInset;
    const int bottom = bottomInset();
    if (line.isEmpty() || isTooLowForTheCaretLine())
        return;
    QScrollBar& bar = *verticalScrollBar();
    if (line.bottom() + bottom > viewport()->height())
        bar.setValue(bar.value() + int(std::ceil(line.bottom() + bottom - viewport()->height())));
    else if (line.top() - inset < 0)
        bar.setValue(bar.value() + int(std::floor(line.top() - inset)));
}

// Qt's own reveal of a caret moved by a key (Ctrl+End, an arrow past the
// foot) stops with the caret's foot on the view's edge. Where the host lies
// over the foot, the line comes up clear of it; elsewhere the reveal stays Qt's.
void EditorTextView::keepCaretLineClearOfCover()
{
    if (m_options.bottomClearance <= m_options.editorVerticalInset || isTooLowForTheCaretLine())
        return;
    const QRectF line = geometry().lineRect(selection().position);
    const double covered = line.bottom() + bottomInset() - viewport()->height();
    if (!line.isEmpty() && covered > 0 && line.top() < viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::ceil(covered)));
}

void EditorTextView::selectionMoved(bool byEdit)
{
    if (m_applying || m_tracker->hasPendingChange())
        return; // the edit's own caret move, told once the edit is done
    const TextSelection now = selection();
    if (now == m_lastSelection)
        return;
    m_lastSelection = now;
    m_lastMoveByEdit = byEdit;
    // Before the move is told: the table and pop-up passes and the render of
    // the new paragraph read the styles there. The push of that styling may
    // report a caret move of its own, which finds this one already taken.
    m_styler->styleAroundCaret();
    if (!byEdit)
        m_undo.breakTypingRun();
    emit selectionDidChange();
}

// The caret-line bar stands in the gutter, left of the text. Qt repaints only
// the text an edit or a caret move touches, so the bar of the line the caret
// left stayed on screen; the gutter is repainted with every move instead.
void EditorTextView::repaintGutter()
{
    const int gutterEnd = int(std::ceil(2.0 * m_options.editorMargin)) - horizontalScrollBar()->value();
    if (gutterEnd > 0)
        viewport()->update(QRect(0, 0, gutterEnd, viewport()->height()));
}

void EditorTextView::fullRender()
{
    renderPass();
    m_renderedRevision = m_revision;
    m_renderedSelection = selection();
    emit rendered();
}

void EditorTextView::setUnstyled(bool unstyled)
{
    m_unstyled = unstyled;
    if (unstyled)
        m_renderer.dropPendingStyling();
}

void EditorTextView::renderPass()
{
    m_editRender.reset();
    if (m_unstyled)
        return;
    const bool raw = m_renderer.rawMode();
    if (m_options.forceRawMode)
        m_renderer.setRawMode(true);
    m_renderer.render(*m_target, m_options.accentGroup);
    m_renderer.setRawMode(raw);
}

// A user's edit is restyled while the document reports it, so the styles
// join the layout pass of the edit itself instead of a second pass of their
// own: on a long note each pass walks every block below the edit.
void EditorTextView::renderWithinEdit()
{
    if (m_options.readOnly || m_unstyled)
        return;
    m_target->renderWithinEdit([this] { renderPass(); });
    m_editRender = EditRender{m_target->textVersion(), selection(), m_renderer.generation()};
}

// The change's render is the one made within its edit when nothing moved
// since: the same text, caret and no other pass; paragraph styles, which are
// edits of their own, follow now.
bool EditorTextView::reuseEditRender()
{
    const std::optional<EditRender> made = std::exchange(m_editRender, std::nullopt);
    if (!made || made->textVersion != m_target->textVersion() || !(made->selection == selection())
        || made->generation != m_renderer.generation())
        return false;
    if (m_target->adapter().hasDeferred())
        m_target->pushStyles();
    return true;
}

void EditorTextView::reapplyVisible()
{
    if (!m_unstyled)
        m_renderer.reapplyVisible(*m_target, m_options.accentGroup);
}

void EditorTextView::setLoadsInSteps(bool inSteps)
{
    m_renderer.setStylesInSteps(inSteps);
    static_cast<EditorDocumentLayout*>(document()->documentLayout())->setLaysOutLazily(inSteps);
}

void EditorTextView::reapplyCaretParagraph()
{
    if (!m_unstyled)
        m_renderer.reapplyCaretParagraph(*m_target, m_options.accentGroup);
}

void EditorTextView::setZoomLevel(double level)
{
    m_prefs.setZoomLevel(level);
    applyBaseLook();
    fullRender();
    viewport()->update();
}

void EditorTextView::toggleRawMode()
{
    m_appState.setRawMode(!m_appState.rawMode());
    m_renderer.setRawMode(m_appState.rawMode());
    fullRender();
    viewport()->update();
}

void EditorTextView::handleRawModeToggled()
{
    m_renderer.setRawMode(m_appState.rawMode());
    fullRender();
    viewport()->update();
}

// ---- Undo

void EditorTextView::undo()
{
    if (!m_options.readOnly)
        m_undo.undo([this](const TextReplacement& r, TextSelection s) { return applyFromHistory(r, s); });
}

void EditorTextView::redo()
{
    if (!m_options.readOnly)
        m_undo.redo([this](const TextReplacement& r, TextSelection s) { return applyFromHistory(r, s); });
}

// ---- Tables

std::optional<TextRange> EditorTextView::tableFullRange() const
{
    return tableRangeAt(selection().position);
}

std::optional<TextRange> EditorTextView::tableRangeAt(qsizetype position) const
{
    const StyleStore& store = m_target->store();
    return TableEditing::tableFullRange(text(), position, [&store](qsizetype at) {
        // Outside a table the extent of "no table" would be walked over every
        // run of the note, on every key: ask for the extent only inside one.
        if (!store.attribute(at, AttributeKey::table))
            return std::optional<TextRange>();
        TextRange range;
        store.attribute(at, AttributeKey::table, &range);
        return std::optional(range);
    });
}

bool EditorTextView::isInTable() const
{
    return tableFullRange().has_value();
}

// A table that takes shape under the caret as it is typed is the user's text
// in progress: re-aligned now, its rows would grow while the caret keeps its
// offset, and the next keys would land in another row. It counts as examined
// and is aligned when the caret next comes into it.
void EditorTextView::formatTableAtCursorIfNeeded()
{
    if (m_isFormattingTable || text().isEmpty())
        return;
    m_styler->styleAroundCaret(); // the table is found through its styles
    if (m_lastMoveByEdit) {
        const std::optional<TextRange> table = tableFullRange();
        m_lastFormattedTableLocation = table ? std::optional(table->start) : std::nullopt;
        return;
    }
    const TableEditing::TableFormatResult result = TableEditing::formatTableAtCursorIfNeeded(
        text(), selection().position, tableFullRange(), m_options.tableAutoFormat, m_lastFormattedTableLocation);
    m_lastFormattedTableLocation = result.lastFormattedTableLocation;
    if (!result.step)
        return;
    m_isFormattingTable = true;
    applyStep(result.step);
    m_isFormattingTable = false;
}

void EditorTextView::forceFormatTable()
{
    if (m_isFormattingTable || text().isEmpty())
        return;
    m_styler->styleAroundCaret();
    const TableEditing::TableFormatResult result =
        TableEditing::forceFormatTable(text(), selection().position, tableFullRange());
    m_lastFormattedTableLocation = result.lastFormattedTableLocation;
    m_isFormattingTable = true;
    applyStep(result.step);
    m_isFormattingTable = false;
}

// ---- Width changes and decorations

void EditorTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    revealCaretAfterGrowing();
    m_styler->styleVisible();
    m_styler->schedule(); // estimated paragraphs stay estimated at a new width
    renderAfterResize();
}

// The image rectangles describe the last frame only: a frame that draws no
// images (raw mode) leaves none to click or hover.
void EditorTextView::paintEvent(QPaintEvent* event)
{
    // An edit can bring text still waiting for its styling into view without
    // a scroll: it is styled before it is drawn.
    m_styler->styleBeforePaint();
    const double top = verticalScrollBar()->value();
    static_cast<EditorDocumentLayout*>(document()->documentLayout())
        ->setShownBand(top, top + viewport()->height());
    m_imagePass->beginFrame();
    m_drawing->paint(event, [this](QPaintEvent* textEvent) { QTextEdit::paintEvent(textEvent); });
}

void EditorTextView::setIsOnLine1(bool onLine1)
{
    m_isOnLine1 = onLine1;
    updateGutterIcon();
}

void EditorTextView::updateGutterIcon()
{
    m_drawing->updateGutterIcon();
}

// Lower than the caret's line with the text's insets above and below.
bool EditorTextView::isTooLowForTheCaretLine() const
{
    const QRectF line = geometry().lineRect(selection().position);
    const double lineHeight = line.isEmpty() ? QFontMetrics(document()->defaultFont()).height() : line.height();
    return viewport()->height() < lineHeight + m_options.editorVerticalInset + bottomInset();
}

// A view built too low for its caret's line (a sticky note's editor, made
// while its window is still the collapsed strip) scrolled the caret into
// those few pixels; grown, it showed its text cut at the top. It shows the
// caret again as from the top of the text. A view that only shrank and grew
// again (the shade sliding shut and open) keeps its place.
void EditorTextView::revealCaretAfterGrowing()
{
    if (!m_scrolledWhileTooLow || isTooLowForTheCaretLine())
        return;
    m_scrolledWhileTooLow = false;
    verticalScrollBar()->setValue(0);
    ensureCursorVisible();
}

void EditorTextView::renderAfterResize()
{
    const int width = viewport()->width();
    if (width == m_lastFrameWidth || text().isEmpty())
        return;
    m_lastFrameWidth = width;
    m_resizeRender.start();
}

void EditorTextView::validateTitleUniqueness()
{
    const std::optional<TextRange> range =
        ::validateTitleUniqueness(text(), m_options.checkTitleCollision);
    QList<QTextEdit::ExtraSelection> underline;
    if (range) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(int(range->start));
        selection.cursor.setPosition(int(range->end), QTextCursor::KeepAnchor);
        selection.format.setUnderlineStyle(QTextCharFormat::DotLine);
        selection.format.setUnderlineColor(Qt::red);
        underline.append(selection);
    }
    if (underline.isEmpty() && m_titleUnderline.isEmpty())
        return;
    m_titleUnderline = underline;
    refreshExtraSelections();
}

void EditorTextView::setFindHighlights(const QList<QTextEdit::ExtraSelection>& highlights)
{
    m_findHighlights = highlights;
    refreshExtraSelections();
}

std::vector<FindTint> EditorTextView::findTints() const
{
    std::vector<FindTint> tints;
    tints.reserve(size_t(m_findHighlights.size()));
    for (const QTextEdit::ExtraSelection& highlight : m_findHighlights)
        tints.push_back({{highlight.cursor.selectionStart(), highlight.cursor.selectionEnd()},
                         highlight.format.background().color()});
    return tints;
}

// The text under a grid is clear and laid out apart from the cells drawn over
// it: a tint there would stand beside its match, so the grid draws it. A
// render may turn a table into a grid or back, hence the refresh after each.
void EditorTextView::refreshExtraSelections()
{
    QList<QTextEdit::ExtraSelection> shown;
    for (const QTextEdit::ExtraSelection& highlight : std::as_const(m_findHighlights)) {
        if (!styles().attribute(highlight.cursor.selectionStart(), AttributeKey::tableRendered))
            shown.append(highlight);
    }
    setExtraSelections(shown + m_titleUnderline);
}
