#include "MirelNotes/Preview/WholeNotePreviewView.h"

#include "MirelNotes/Preview/PreviewAppearance.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/PreviewUpdate.h"
#include "MirelNotes/Preview/StructureScan.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Scrolling restyles the visible text once it pauses this long.
constexpr int scrollRestyleDelayMs = 120;

EditorOptions textViewOptions(const PreviewProps& props, const EditorOptions& current = {})
{
    EditorOptions options = current;
    options.readOnly = true;
    options.headingScaleFactor = props.headingScaleFactor;
    options.accentGroup = props.accentGroup;
    options.checkboxStyle = props.checkboxStyle;
    options.checkboxColorMode = props.checkboxColorMode;
    options.editorMargin = props.editorMargin;
    options.editorVerticalInset = props.editorVerticalInset; // taken at creation only
    return options;
}

} // namespace

WholeNotePreviewView::WholeNotePreviewView(const PreviewProps& props, AppState& appState, const TextViewServices& services,
                                         QWidget* parent)
    : PreviewBackendView(parent)
    , m_textView(new PreviewTextView(appState, services, textViewOptions(props), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text view is the scroll area here, so a long note is laid out and
    // styled in steps on idle turns, as the editor does: at once, a note of
    // 10,000 headings held the window for most of a second.
    m_textView->setLoadsInSteps(true);
    m_scrollDebounce.setSingleShot(true);
    m_scrollDebounce.setInterval(scrollRestyleDelayMs);
    connect(&m_scrollDebounce, &QTimer::timeout, m_textView, &PreviewTextView::restyleVisible);
    connect(m_textView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { handleScroll(value); });
    if (props.onScrollViewMounted) {
        QTimer::singleShot(0, this, [this, mounted = props.onScrollViewMounted] { mounted(m_textView); });
    }
}

WholeNotePreviewView::~WholeNotePreviewView() = default;

QAbstractScrollArea* WholeNotePreviewView::scrollArea() const
{
    return m_textView;
}

void WholeNotePreviewView::setProps(const PreviewProps& props)
{
    applyViewFields(props);
    const PreviewUpdate::Changes changes{props.text != m_shownText, props.themeID != m_lastThemeID,
                                         props.previewRawMode != m_lastRawMode};
    m_darkAppearance = PreviewAppearance::isDark(props);
    PreviewAppearance::apply(*m_textView, m_darkAppearance);
    const PreviewUpdate::WholeTextSteps steps = PreviewUpdate::wholeText(changes);
    if (!steps.restyle)
        return;
    m_lastRawMode = props.previewRawMode;
    m_lastThemeID = props.themeID;
    takeRenderInputs(m_textView->renderer(), props);
    if (steps.showFromTop)
        showNewText(props);
    restyle(props.accentGroup);
    if (steps.redisplay)
        m_textView->viewport()->update();
    if (steps.showFromTop)
        scrollToTop();
}

// The fields that never restyle on their own; a new margin is applied at
// once, a new vertical inset never (it is taken when the view is built).
void WholeNotePreviewView::applyViewFields(const PreviewProps& props)
{
    m_textView->adoptOptions(textViewOptions(props, m_textView->options()));
    m_textView->onToggleRawMode = props.onToggleRawMode;
}

void WholeNotePreviewView::showNewText(const PreviewProps& props)
{
    m_cachedText.clear();
    m_shownText = props.text;
    m_textView->loadText(props.text);
    scrollToTop();
    m_textView->setSelection(TextSelection::caret(0));
    if (props.structure && StructureScan::fits(*props.structure, props.text)) {
        m_structure = props.structure;
        return;
    }
    m_structure.reset();
    StructureScan::start(this, props.text, [this](const QString& text, DocumentStructure structure) {
        adoptScannedStructure(text, std::move(structure));
    });
}

void WholeNotePreviewView::restyle(std::optional<qint64> accentGroup)
{
    m_textView->renderer().render(m_textView->renderTarget(), accentGroup, m_structure ? &*m_structure : nullptr);
    m_cachedText = m_textView->renderer().cachedText();
}

// Adopting changes no styling: the next restyle uses the structure.
void WholeNotePreviewView::adoptScannedStructure(const QString& text, DocumentStructure structure)
{
    if (text == m_cachedText || text == m_shownText)
        m_structure = std::move(structure);
}

void WholeNotePreviewView::handleScroll(double y)
{
    if (std::abs(y - m_lastScrollY) <= 0.5)
        return;
    m_lastScrollY = y;
    m_scrollDebounce.start();
}

void WholeNotePreviewView::scrollToTop()
{
    m_textView->verticalScrollBar()->setValue(0);
    m_textView->horizontalScrollBar()->setValue(0);
}
