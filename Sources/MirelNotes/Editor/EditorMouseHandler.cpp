/*
 * Handles presses on drawn images and checkboxes, and the resize drag that a press on a handle can
 * start. The drag spans three calls: press records the embed and its starting width, drag turns
 * the pointer's travel into a live width held by the image pass, and release writes that width
 * into the text. The text stays untouched until then. The hit tests are public because hovering
 * uses them too.
 */
#include "EditorMouseHandler.h"

#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotesCore/Editing/CheckboxToggling.h"
#include "MirelNotesCore/Editing/InlineImages.h"
#include "MirelNotesCore/Editing/WikiImageEmbed.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QPointer>

namespace {

const QString embedOpening = QStringLiteral("![[");

} // namespace

EditorMouseHandler::EditorMouseHandler(EditorTextView& view, EditorImagePass& images)
    : m_view(view)
    , m_images(images)
{
}

// A drawn range can outlive the text it was measured on. With 20 characters, 5 to 20 is usable,
// while 5 to 21 and the empty 5 to 5 are not.
bool EditorMouseHandler::isUsable(const DrawnImage& image) const
{
    return image.range.start >= 0 && image.range.end > image.range.start && image.range.end <= m_view.text().size();
}

bool EditorMouseHandler::hasHandle(const DrawnImage& image) const
{
    // isUsable has to come first: it keeps the start within the text for mid.
    return isUsable(image) && !m_view.isReadOnly()
        && QStringView(m_view.text()).mid(image.range.start).startsWith(embedOpening);
}

// The handle wins over the image, the image over a checkbox under it.
bool EditorMouseHandler::press(QPointF point)
{
    for (const DrawnImage& image : m_images.imageRects()) {
        if (!isUsable(image))
            continue;
        // When no resize can start, the press falls through to the image test and may open the
        // preview instead.
        if (hasHandle(image) && EditorImagePass::handleHitSquare(image.rect).contains(point)
            && startResize(image, point))
            return true;
        if (image.rect.contains(point)) {
            openPreview(image);
            return true;
        }
    }
    if (const std::optional<EditorClicks::CheckboxHit> hit = findCheckbox(point)) {
        toggleCheckbox(*hit);
        return true;
    }
    return false;
}

bool EditorMouseHandler::startResize(const DrawnImage& image, QPointF point)
{
    // The embed's own text is parsed, with the drawn width passed along; without a name there is
    // nothing to write back later, so no drag starts.
    const QString embed = m_view.text().mid(image.range.start, image.range.length());
    const WikiImageSpan span = parseWikiImageSpan(embed, image.rect.width());
    if (span.name.isEmpty())
        return false;
    m_drag = ResizeDrag{image.range, span.name, point.x(), span.width};
    m_images.setLiveResize(std::pair(image.range, span.width));
    return true;
}

// The preview lists every drawn image once, in drawing order; closing it
// gives the keyboard back to this editor when it still exists.
void EditorMouseHandler::openPreview(const DrawnImage& clicked)
{
    ImagePreviewPresenter* presenter = ImagePreviewPresenter::installed();
    // The press still counts as handled when no preview can open.
    if (!presenter || !clicked.url.isValid())
        return;
    std::vector<std::optional<QUrl>> drawn;
    for (const DrawnImage& image : m_images.imageRects())
        drawn.push_back(image.url.isValid() ? std::optional(image.url) : std::nullopt);
    const EditorClicks::ImageList list = EditorClicks::imageListForClick(drawn, clicked.url);
    presenter->show(list.urls, int(list.currentIndex), m_view.options().animateGifs,
                    [guard = QPointer<EditorTextView>(&m_view)] {
                        if (!guard)
                            return;
                        guard->window()->raise();
                        guard->window()->activateWindow();
                        guard->setFocus(Qt::OtherFocusReason);
                    });
}

void EditorMouseHandler::toggleCheckbox(const EditorClicks::CheckboxHit& hit)
{
    // Saved before the step and put back after it, so that ticking a box leaves the caret and
    // selection where they were.
    const TextSelection kept = m_view.selection();
    m_view.applyStep(
        CheckboxToggling::checkboxClickStep(m_view.text(), hit, kept, m_view.options().parentCheckboxTracking));
    m_view.setSelection(kept);
}

bool EditorMouseHandler::drag(QPointF point)
{
    if (!m_drag)
        return false;
    const double width =
        InlineImages::liveResizeWidth(point.x(), m_drag->startX, m_drag->startWidth, m_view.options().imageResizeStep);
    const auto& live = m_images.liveResize();
    // Many moves can give the same width; only a new one costs a repaint.
    if (!live || live->second != width) {
        m_images.setLiveResize(std::pair(m_drag->range, width));
        m_view.viewport()->update();
    }
    return true;
}

// The width goes back into the embed only when it changed; a width that
// cannot be written ends the drag without writing.
bool EditorMouseHandler::release()
{
    // Emptied before anything else, so the drag is over whichever way this returns.
    const std::optional<ResizeDrag> drag = std::exchange(m_drag, std::nullopt);
    // A copy, because the next line clears the value in the image pass.
    const std::optional<std::pair<TextRange, double>> live = m_images.liveResize();
    m_images.setLiveResize(std::nullopt);
    if (!drag)
        return false;
    if (live) {
        // The range is the one recorded at the press, so it relies on the text before the embed
        // not having shifted during the drag.
        const std::optional<EditStep> step = resizeEmbedStep(m_view.text(), drag->range.start, drag->range.length(),
                                                             drag->baseName, live->second);
        if (step)
            m_view.applyStep(step);
    }
    m_view.viewport()->update();
    return true;
}

QRectF EditorMouseHandler::checkboxHitBox(const QRectF& glyphs)
{
    // A 19-pixel square, placed by centring 15 pixels on the glyphs' height: glyphs at left 10,
    // top 100 and height 21 give left 8 and top 100 + 3 + 1 = 104.
    return QRectF(glyphs.left() - 2, glyphs.top() + (glyphs.height() - 15) / 2 + 1, 19, 19);
}

// Only the visible runs are searched: a move costs the screen, not the note.
std::optional<EditorClicks::CheckboxHit> EditorMouseHandler::findCheckbox(QPointF point) const
{
    const QString text = m_view.text();
    const std::optional<TextRange> visible = m_view.geometry().visibleRange();
    if (text.isEmpty() || !visible)
        return std::nullopt;
    for (const StyleStore::Run& run : m_view.styles().enumerate(AttributeKey::checkbox, *visible)) {
        if (!run.value || !checkboxHitBox(m_images.glyphRect(run.range)).contains(point))
            continue;
        // A run whose text yields no checkbox state is passed over, and the search goes on.
        if (std::optional<EditorClicks::CheckboxHit> hit =
                EditorClicks::findCheckboxState(text, run.range.start, run.range.end))
            return hit;
    }
    return std::nullopt;
}
