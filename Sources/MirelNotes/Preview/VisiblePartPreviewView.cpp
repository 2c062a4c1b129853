/*
 * Hosts the text view and decides what an update of the props costs. View fields are copied on
 * each update, while the renderer runs over the whole text just when the text, theme or raw flag
 * differs from the last one taken. The block structure comes from the owner or from a scan whose
 * result waits for the next render.
 */
#include "MirelNotes/Preview/VisiblePartPreviewView.h"

#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/StructureScan.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

VisiblePartPreviewView::VisiblePartPreviewView(const PreviewProps& props, const TextViewServices& services, QWidget* parent)
    : PreviewBackendView(parent)
    , m_textView(new VisiblePartTextView(services, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    m_textView->accentGroup = props.accentGroup;
    m_textView->checkboxStyle = props.checkboxStyle;
    m_textView->checkboxColorMode = props.checkboxColorMode;
    m_textView->setInset(props.editorMargin * 2, props.editorVerticalInset);
    QPointer<VisiblePartTextView> view(m_textView);
    m_textView->onNeedsRerender = [view] {
        if (!view)
            return;
        view->reapplyVisible();
        view->viewport()->update();
    };
    if (props.onScrollViewMounted) {
        // The call waits for the event loop, after construction has finished, and is dropped if
        // this widget goes first. The callback is copied because `props` may be gone by then.
        QTimer::singleShot(0, this, [this, mounted = props.onScrollViewMounted] { mounted(m_textView); });
    }
}

VisiblePartPreviewView::~VisiblePartPreviewView() = default;

QAbstractScrollArea* VisiblePartPreviewView::scrollArea() const
{
    return m_textView;
}

PreviewUpdate::WholeTextSteps VisiblePartPreviewView::steps(PreviewUpdate::Changes changes)
{
    return {changes.any(), changes.any(), changes.text};
}

void VisiblePartPreviewView::setProps(const PreviewProps& props)
{
    // This comes before the early return, so a change of these fields alone still reaches the text
    // view.
    applyViewFields(props);
    const PreviewUpdate::WholeTextSteps todo = steps(
        {props.text != m_textView->text(), props.themeID != m_lastThemeID, props.previewRawMode != m_lastRawMode});
    if (!todo.restyle)
        return;
    m_lastRawMode = props.previewRawMode;
    m_lastThemeID = props.themeID;
    WYSIWYGRenderer& renderer = m_textView->renderer();
    takeRenderInputs(renderer, props);
    // The text and its structure must be in place before the render, which styles what the view
    // holds.
    if (todo.showFromTop)
        showNewText(props);
    renderer.render(*m_textView, props.accentGroup, m_structure ? &*m_structure : nullptr);
    m_cachedText = renderer.cachedText();
    // `setText` has already gone to the top, but rendering can change paragraph heights, so the
    // position is set again.
    if (todo.showFromTop)
        m_textView->scrollToOffset(0);
    if (todo.redisplay)
        m_textView->viewport()->update();
}

// The fields that never restyle on their own; a new margin is applied at
// once, a new vertical inset never (it is taken when the view is built).
void VisiblePartPreviewView::applyViewFields(const PreviewProps& props)
{
    m_textView->accentGroup = props.accentGroup;
    m_textView->checkboxStyle = props.checkboxStyle;
    m_textView->checkboxColorMode = props.checkboxColorMode;
    if (m_textView->inset().x() != props.editorMargin * 2)
        m_textView->setInset(props.editorMargin * 2, m_textView->inset().y());
    m_textView->onToggleRawMode = props.onToggleRawMode;
    m_textView->previewRawMode = props.previewRawMode;
}

void VisiblePartPreviewView::showNewText(const PreviewProps& props)
{
    m_cachedText.clear();
    m_textView->setText(props.text);
    // A structure that does not fit the text would put blocks on the wrong lines. Without a
    // fitting one, the render that follows gets a null structure, as the scan's result is handed
    // over through a callback.
    if (props.structure && StructureScan::fits(*props.structure, props.text)) {
        m_structure = props.structure;
        return;
    }
    m_structure.reset();
    StructureScan::start(this, props.text, [this](const QString& text, DocumentStructure structure) {
        adoptScannedStructure(text, std::move(structure));
    });
}

// Adopting changes no styling: the next restyle uses the structure.
void VisiblePartPreviewView::adoptScannedStructure(const QString& text, DocumentStructure structure)
{
    // The text may have been replaced while the scan ran, so a result for another text is dropped.
    if (text == m_cachedText || text == m_textView->text())
        m_structure = std::move(structure);
}
