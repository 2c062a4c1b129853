#include "MirelNotes/Preview/PreviewTextView.h"

#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

// A width change restyles the visible text once resizing pauses this long.
constexpr int resizeRestyleDelayMs = 150;

// Unlike the editor, a preview takes no keyboard when it is shown: the
// window it stands in decides where the keys go (the navigator's search field).
EditorOptions readOnly(EditorOptions options)
{
    options.readOnly = true;
    options.takesFocusWhenShown = false;
    return options;
}

} // namespace

PreviewTextView::PreviewTextView(AppState& appState, const TextViewServices& services, const EditorOptions& options,
                                 QWidget* parent)
    : EditorTextView(appState, services, readOnly(options), nullptr, parent)
{
    // Selectable but never edited, so no text caret, as a read-only text
    // shows; keyboard selection and copy stay.
    setCursorWidth(0);
    // A preview placed in an outer scroll area takes its whole text's height.
    setLoadsInSteps(false);
    m_resizeDebounce.setSingleShot(true);
    m_resizeDebounce.setInterval(resizeRestyleDelayMs);
    connect(&m_resizeDebounce, &QTimer::timeout, this, &PreviewTextView::restyleVisible);
}

void PreviewTextView::restyleVisible()
{
    reapplyVisible();
    emit visibleRestyled();
}

void PreviewTextView::setLeftViewportMargin(int width)
{
    QMargins margins = viewportMargins();
    margins.setLeft(width);
    setViewportMargins(margins);
}

// The preview shows the note; it never changes it, so nothing of the
// editor's change handling (announcement, restyle, title check) runs.
void PreviewTextView::didChangeText()
{
}

bool PreviewTextView::isRawModeKey(const QKeyEvent& event) const
{
    const std::optional<qint64> code =
        KeyCodeMap::macKeyCode(event.nativeScanCode(), event.key(), event.modifiers());
    if (!code)
        return false;
    const KeyBinding binding = prefs().binding(EditorAction::toggleRawMode);
    return binding.matchesPreviewKey(*code, KeyCodeMap::macModifiers(event.modifiers()));
}

// The raw-mode key is claimed before any shortcut of the window sees it.
bool PreviewTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isRawModeKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return EditorTextView::event(event);
}

void PreviewTextView::keyPressEvent(QKeyEvent* event)
{
    if (!isRawModeKey(*event)) {
        EditorTextView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (onToggleRawMode)
        onToggleRawMode();
}

// Only a width change restyles, and only the visible text: the editor's own
// resize handling (a whole restyle) is skipped. The width is the viewport's,
// which the text wraps to (it changes with the scroll bar too); the document
// is asked for emptiness because a scroll bar leaving while a new text loads
// resizes the viewport before the text is recorded.
void PreviewTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    const int width = viewport()->width();
    if (width == m_notedWidth)
        return;
    m_notedWidth = width;
    if (!document()->isEmpty())
        m_resizeDebounce.start();
}

// The theme's background, read at every paint, is the preview's only one.
void PreviewTextView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        QColor background = QtStyleConversion::toQColor(::palette(prefs().theme()).background);
        background.setAlpha(255);
        painter.fillRect(event->rect(), background);
    }
    EditorTextView::paintEvent(event);
}
