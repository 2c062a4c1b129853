#include "MarkdownEditorView.h"

#include "MirelNotes/Editor/DocumentTextFolding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/HeavyNoteRule.h"
#include "MirelNotes/Editor/Toolbars/EditorToolbars.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Editing/CaretTracking.h"

#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double toastSeconds = 3.0;
const QString foldedNotice =
    QStringLiteral("This note mixes line endings the editor cannot keep — it opens read-only so nothing changes");
const QString heavyNotice = QStringLiteral("This note is too large to edit here — it opens read-only and unstyled, "
                                           "with long lines broken for display; the file is not changed");
const QString heavyCutNotice = QStringLiteral("This note is too large to edit here — it opens read-only and unstyled, "
                                              "showing only its start; the file is not changed");

} // namespace

MarkdownEditorView::MarkdownEditorView(AppState& appState, const TextViewServices& services, const QString& text,
                                       const EditorOptions& options, Creation creation, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_options(options)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new EditorTextView(m_appState, services, options, creation.fileUndoManager, this);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_view);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (onScroll)
            onScroll();
    });
    connect(m_view, &EditorTextView::textDidChange, this, &MarkdownEditorView::textEdited);
    connect(m_view, &EditorTextView::selectionDidChange, this, &MarkdownEditorView::caretMoved);
    loadNote(text);
    placeInitialCaret(creation);
    QTimer::singleShot(0, this, [this, created = std::move(creation.onViewCreated)] {
        if (created)
            created();
        if (onGutterUpdate)
            onGutterUpdate();
    });
}

MarkdownEditorView::~MarkdownEditorView() = default;

QString MarkdownEditorView::text() const
{
    return m_heavyText ? *m_heavyText : m_view->text();
}

// A heavy note is checked before anything else reads it: the check is one
// pass over the text, the rest would lay out and style all of it.
void MarkdownEditorView::loadNote(const QString& text)
{
    const QString noticeBefore = forcedReadOnlyNotice();
    const bool heavy = HeavyNoteRule::isHeavy(text);
    const bool wasHeavy = m_heavyText.has_value();
    if (heavy && !wasHeavy)
        m_appState.toast(HeavyNoteRule::isCut(text) ? heavyCutNotice : heavyNotice, toastSeconds);
    m_heavyText = heavy ? std::optional(text) : std::nullopt;
    m_view->setUnstyled(heavy);
    checkVerbatim(text);
    if (heavy) {
        m_view->loadShownText(HeavyNoteRule::shownText(text));
    } else {
        m_view->loadText(text);
        // A text that comes after a heavy one comes from outside: the file's
        // history takes it as such.
        if (wasHeavy)
            m_view->undoHandle().adoptOutsideText(text);
    }
    m_view->fullRender();
    announceForcedReadOnly(noticeBefore);
}

QString MarkdownEditorView::forcedReadOnlyNotice() const
{
    if (m_heavyText)
        return HeavyNoteRule::isCut(*m_heavyText) ? heavyCutNotice : heavyNotice;
    return m_forcedReadOnly ? foldedNotice : QString();
}

void MarkdownEditorView::announceForcedReadOnly(const QString& before)
{
    const QString now = forcedReadOnlyNotice();
    if (now != before)
        emit forcedReadOnlyNoticeChanged(now);
}

void MarkdownEditorView::placeInitialCaret(const Creation& creation)
{
    const InitialCaret caret =
        initialCaret(m_view->text(), creation.selectHeading, creation.restoreCursor, m_view->selection());
    if (caret.selection)
        m_view->setSelection(*caret.selection);
    m_view->setIsOnLine1(caret.isOnLine1);
}

// A text the document would fold (a lone CR, mixed line endings) is shown
// read-only: typing in it would save the folded characters over the file.
void MarkdownEditorView::checkVerbatim(const QString& text)
{
    applyVerbatim(DocumentTextFolding::holdsVerbatim(text));
}

void MarkdownEditorView::applyVerbatim(bool verbatim)
{
    const bool forced = !verbatim;
    if (forced && !m_forcedReadOnly)
        m_appState.toast(foldedNotice, toastSeconds);
    m_forcedReadOnly = forced;
    applyEffectiveOptions();
}

void MarkdownEditorView::applyEffectiveOptions()
{
    EditorOptions effective = m_options;
    effective.readOnly = m_options.readOnly || isForcedReadOnly();
    if (!m_view)
        return;
    m_view->setOptions(effective);
    if (effective.readOnly)
        m_view->toolbars().hideAll();
}

void MarkdownEditorView::updateOptions(const EditorOptions& options)
{
    m_options = options;
    applyEffectiveOptions();
}

void MarkdownEditorView::setImageIndex(const QHash<QString, QUrl>& index)
{
    m_view->renderer().setImageIndex(index);
    const QList<QString> keyList = index.keys();
    const QSet<QString> keys(keyList.cbegin(), keyList.cend());
    if (keys == m_lastImageIndexKeys)
        return;
    m_lastImageIndexKeys = keys;
    m_view->fullRender();
}

void MarkdownEditorView::setDocumentURL(const std::optional<QUrl>& url)
{
    m_view->renderer().setDocumentURL(url);
}

// Compared in the form the document holds, so a text it folds never loops.
// One check of the whole text decides how the document holds it; the
// document's own text is folded already, so only a folded text can equal it.
void MarkdownEditorView::setExternalText(const QString& text)
{
    if (text == this->text())
        return;
    if (m_heavyText || HeavyNoteRule::isHeavy(text)) {
        loadNote(text);
        return;
    }
    const bool verbatim = DocumentTextFolding::holdsVerbatim(text);
    if (!verbatim && DocumentTextFolding::folded(text) == m_view->text())
        return;
    const QString noticeBefore = forcedReadOnlyNotice();
    applyVerbatim(verbatim);
    m_view->replaceFromOutside(text, verbatim);
    announceForcedReadOnly(noticeBefore);
}

void MarkdownEditorView::caretMoved()
{
    if (m_view->isReadOnly() || m_view->text().isEmpty()) {
        m_view->toolbars().hideAll();
        return;
    }
    const CaretMove move = caretMoveDecision(m_view->text(), m_lastFocusedPara, m_lastCursorPos, m_view->selection());
    if (move.kind == CaretMove::Kind::none)
        return;
    m_lastFocusedPara = move.paragraph;
    m_lastCursorPos = move.caret;
    if (move.kind == CaretMove::Kind::paragraphChanged) {
        paragraphChanged(move.onLine1, move.leftLine1);
        return;
    }
    m_view->reapplyCaretParagraph();
    m_view->toolbars().selectionChanged();
    if (onCaretMoved)
        onCaretMoved();
}

// The render shows the new paragraph's markers; it passes the editor's own
// accent group, as every other render does. A render that already saw this
// text and caret (the edit that moved the caret) is not repeated.
void MarkdownEditorView::paragraphChanged(bool onLine1, bool leftLine1)
{
    if (leftLine1 && onLeaveLine1)
        onLeaveLine1(m_view->selection().position);
    if (m_view->isOnLine1() != onLine1) {
        m_view->setIsOnLine1(onLine1);
        if (onGutterUpdate)
            onGutterUpdate();
    }
    m_view->formatTableAtCursorIfNeeded();
    m_view->toolbars().selectionChanged();
    if (onCaretParagraphChanged)
        onCaretParagraphChanged();
    if (!m_view->isRenderCurrent())
        m_view->fullRender();
}
