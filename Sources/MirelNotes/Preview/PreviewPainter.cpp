#include "MirelNotes/Preview/PreviewPainter.h"

#include "MirelNotes/Preview/PreviewDecorationStyle.h"
#include "MirelNotes/Preview/PreviewImagePass.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"

#include "MirelNotes/Drawing/CalloutPainter.h"
#include "MirelNotes/Drawing/CodeBlockPainter.h"
#include "MirelNotes/Drawing/DrawListPainter.h"
#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Drawing/InlineCodePainter.h"
#include "MirelNotes/Drawing/ListMarkPainter.h"
#include "MirelNotes/Drawing/PaintContext.h"
#include "MirelNotes/Drawing/TablePainter.h"
#include "MirelNotes/Preview/PreviewTextGeometry.h"

#include <QPainter>

PreviewPainter::PreviewPainter(VisiblePartTextView& view)
    : m_view(view)
{
}

void PreviewPainter::paint(QPainter& painter, const QRectF& dirty)
{
    if (!m_view.previewRawMode)
        runSharedPasses(painter, dirty, true);
    m_view.drawText(painter, dirty);
    if (m_view.previewRawMode)
        return;
    runSharedPasses(painter, dirty, false);
}

// The passes under the text (backgrounds) or over it, in their order; the
// images and emoji are this view's own and run between the tables and the
// callout icons.
void PreviewPainter::runSharedPasses(QPainter& painter, const QRectF& dirty, bool backgrounds)
{
    using Pass = void (*)(const PaintContext&, DrawList&);
    PreviewTextGeometry geometry(m_view.m_layouts, m_view.m_inset);
    const DrawingSettings settings = m_view.drawingSettings();
    PaintContext context(geometry, m_view.styles(), settings);
    m_view.fillPaintContext(context, dirty);
    DrawListPainter replay(painter, &m_view);
    const auto run = [&](Pass pass) {
        const size_t before = m_frame.size();
        pass(context, m_frame);
        replay.paint(m_frame, before);
    };
    if (backgrounds) {
        m_frame.clear();
        for (Pass pass : {&CalloutPainter::paintBackgrounds, &CodeBlockPainter::paintBackgrounds,
                          &InlineCodePainter::paint})
            run(pass);
        return;
    }
    for (Pass pass : {&ListMarkPainter::paintRules, &ListMarkPainter::paintCheckboxes, &ListMarkPainter::paintBullets,
                      &TablePainter::paint})
        run(pass);
    drawImages(painter);
    drawEmoji(painter);
    for (Pass pass : {&CalloutPainter::paintIcons, &CodeBlockPainter::paintLanguageLabels})
        run(pass);
}

// Rebuilds the image rectangles; a newly learnt natural size asks the owner,
// once per pass, for a restyle that reserves the image's room.
void PreviewPainter::drawImages(QPainter& painter) const
{
    std::vector<Run> broken = visibleRuns(AttributeKey::wikiImageBroken);
    std::erase_if(broken, [](const Run& run) {
        const bool* flag = std::get_if<bool>(&run.value);
        return !flag || !*flag;
    });
    PreviewImagePass pass(m_view, m_view.imageLoader());
    PreviewImagePass::Outcome outcome =
        pass.paint(painter, visibleRuns(AttributeKey::wikiImage), broken, m_view.m_hoveredImageURL);
    m_view.m_imageRects = std::move(outcome.rects);
    if (outcome.recordedNewSize)
        m_view.requestRerender();
}

std::vector<PreviewPainter::Run> PreviewPainter::visibleRuns(AttributeKey key) const
{
    std::vector<Run> runs;
    const TextRange visible = m_view.visibleCharacterRange();
    const TextRange range{std::max<qsizetype>(visible.start, 0), std::min(visible.end, m_view.styles().length())};
    if (range.length() < 1)
        return runs;
    for (const StyleStore::Run& run : m_view.styles().enumerate(key, range)) {
        if (!run.value)
            continue;
        if (const std::optional<QRectF> rect = m_view.boundingRect(run.range))
            runs.push_back({*run.value, run.range, *rect});
    }
    return runs;
}

// Each emoji in the system font at its run's size, held to its line.
void PreviewPainter::drawEmoji(QPainter& painter) const
{
    for (const Run& run : visibleRuns(AttributeKey::emoji)) {
        const QString* emoji = std::get_if<QString>(&run.value);
        const double* size = m_view.styles().value<double>(run.range.start, AttributeKey::emojiSize);
        const std::optional<QRectF> segment = m_view.segmentRect(run.range);
        if (!emoji || !size || !segment)
            continue;
        const double drawn = PreviewDecorationStyle::emojiSize(*size, *segment);
        QFont font;
        font.setPixelSize(std::max(1, int(drawn)));
        painter.setFont(font);
        painter.drawText(PreviewDecorationStyle::emojiRect(*segment, drawn), Qt::AlignLeft | Qt::AlignVCenter, *emoji);
    }
}
