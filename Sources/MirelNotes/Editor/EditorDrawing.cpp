#include "EditorDrawing.h"

#include "MirelNotes/Drawing/CalloutPainter.h"
#include "MirelNotes/Drawing/CaretLinePainter.h"
#include "MirelNotes/Drawing/CodeBlockPainter.h"
#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Drawing/DrawListPainter.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/GutterIcon.h"
#include "MirelNotes/Drawing/GutterPainter.h"
#include "MirelNotes/Drawing/InlineCodePainter.h"
#include "MirelNotes/Drawing/ListMarkPainter.h"
#include "MirelNotes/Drawing/TablePainter.h"
#include "MirelNotes/Drawing/WhitespacePainter.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

// The objects a context points at, alive for one paint.
struct EditorDrawing::Frame {
    std::unique_ptr<TextGeometry> geometry;
    std::unique_ptr<PaintContext> context;
};

namespace {

// A pass that only records shapes.
EditorDrawing::Pass recorded(void (*build)(const PaintContext&, DrawList&))
{
    return [build](QPainter&, const PaintContext& context, DrawList& shapes) { build(context, shapes); };
}

// The line-number and whitespace flags are the view's own, handed down by its
// host: the shade's editor takes them from the settings, a preview keeps them
// off whatever the settings say.
DrawingModeTable::PerMode lineNumberFlags(const EditorOptions& options)
{
    return {options.lineNumbersInRaw, options.lineNumbersInEdit, options.lineNumbersInReadOnly};
}

DrawingModeTable::PerMode whitespaceFlags(const EditorOptions& options)
{
    return {options.showWhitespaceInRaw, options.showWhitespaceInEdit, options.showWhitespaceInReadOnly};
}

} // namespace

EditorDrawing::EditorDrawing(EditorTextView& view)
    : m_view(view)
    , m_gutterIcon(std::make_unique<GutterIcon>(view))
{
}

EditorDrawing::~EditorDrawing()
{
    QObject::disconnect(m_settingsChanged);
}

QPointF EditorDrawing::scrollOffset() const
{
    return {double(m_view.horizontalScrollBar()->value()), double(m_view.verticalScrollBar()->value())};
}

// Reading the settings (fonts, palette, accent) on every paint was about a
// twentieth of a scrolled page's cost; they are read again only once a
// setting changes or the view draws from other settings or another accent.
const DrawingSettings& EditorDrawing::settings()
{
    const EditorOptions& options = m_view.options();
    const AppPreferences& prefs = m_view.prefs();
    const SettingsSource source{&prefs, options.accentGroup, options.gutterAccentColor};
    if (!(source == m_settingsSource)) {
        forgetSettings();
        m_settingsSource = source;
        m_settingsChanged = QObject::connect(&prefs, &AppPreferences::changed, [this] { m_settings.reset(); });
    }
    if (!m_settings)
        m_settings = DrawingSettings::read(prefs, options.accentGroup, options.gutterAccentColor);
    return *m_settings;
}

void EditorDrawing::forgetSettings()
{
    QObject::disconnect(m_settingsChanged);
    m_settings.reset();
}

// A caret blink or the strip a wheel step uncovers repaints a line or two, and
// every mark outside the painted area is clipped away: the marks are worked
// out only for the paragraphs near it. "Near" reaches further than any mark
// stands out of its paragraph's lines (a checkbox or a pill: a few pixels).
// A band that meets no paragraph while the view shows some decorates none; a
// view with nothing laid out keeps the walk's fallback.
std::optional<TextRange> EditorDrawing::decoratedRange(const TextGeometry& geometry, const QRectF& visible,
                                                       const QRectF& dirty)
{
    constexpr double markReach = 32;
    const double top = std::max(visible.top(), dirty.top() - markReach);
    const double bottom = std::min(visible.bottom(), dirty.bottom() + markReach);
    if (top <= visible.top() && bottom >= visible.bottom())
        return geometry.charactersIn(visible.top(), visible.bottom());
    if (const std::optional<TextRange> near = geometry.charactersIn(top, bottom))
        return near;
    const std::optional<TextRange> shown = geometry.charactersIn(visible.top(), visible.bottom());
    return shown ? std::optional(TextRange{shown->start, shown->start}) : shown;
}

std::unique_ptr<EditorDrawing::Frame> EditorDrawing::makeFrame(const QRect& viewportDirty)
{
    auto frame = std::make_unique<Frame>();
    const EditorOptions& options = m_view.options();
    frame->geometry = std::make_unique<DocumentGeometry>(*m_view.document());
    frame->context = std::make_unique<PaintContext>(*frame->geometry, m_view.styles(), settings());
    PaintContext& context = *frame->context;
    const bool raw = m_view.renderer().rawMode() || options.forceRawMode;
    context.mode = DrawingModeTable::mode(raw, options.readOnly);
    context.elements =
        DrawingModeTable::elements(raw, options.readOnly, lineNumberFlags(options), whitespaceFlags(options));
    const QTextFrameFormat root = m_view.document()->rootFrame()->frameFormat();
    context.inset = QSizeF(root.leftMargin(), root.topMargin());
    const QSize viewport = m_view.viewport()->size();
    context.boundsWidth = viewport.width();
    context.visibleRect = QRectF(scrollOffset(), QSizeF(viewport));
    context.dirty = QRectF(viewportDirty).translated(scrollOffset());
    context.visibleRange = decoratedRange(*frame->geometry, context.visibleRect, context.dirty);
    context.caret = m_view.textCursor().position();
    context.devicePixelRatio = m_view.viewport()->devicePixelRatioF();
    context.stripeCache = &m_stripes;
    context.findTints = m_view.findTints();
    return frame;
}

void EditorDrawing::paint(QPaintEvent* event, const std::function<void(QPaintEvent*)>& paintText)
{
    const std::unique_ptr<Frame> frame = makeFrame(event->rect());
    m_lastFrame.clear();
    if (frame->context->elements.backgrounds)
        paintBackgrounds(*frame->context);
    paintText(event);
    paintOverlays(*frame->context);
}

void EditorDrawing::runPass(QPainter& painter, const PaintContext& context, const Pass& pass)
{
    if (!pass)
        return;
    const size_t before = m_lastFrame.size();
    pass(painter, context, m_lastFrame);
    DrawListPainter(painter, &m_view).paint(m_lastFrame, before);
}

void EditorDrawing::paintBackgrounds(const PaintContext& context)
{
    QPainter painter(m_view.viewport());
    painter.translate(-scrollOffset());
    painter.setClipRect(context.dirty);
    runPass(painter, context, recorded(&CalloutPainter::paintBackgrounds));
    runPass(painter, context, recorded(&CodeBlockPainter::paintBackgrounds));
    runPass(painter, context, recorded(&InlineCodePainter::paint));
}

void EditorDrawing::paintOverlays(const PaintContext& context)
{
    QPainter painter(m_view.viewport());
    painter.translate(-scrollOffset());
    painter.setClipRect(context.dirty);
    runPass(painter, context, recorded(&GutterPainter::paint));
    runPass(painter, context, recorded(&CaretLinePainter::paint));
    if (context.elements.whitespace)
        runPass(painter, context, recorded(&WhitespacePainter::paint));
    if (!context.elements.overlays)
        return;
    runPass(painter, context, recorded(&ListMarkPainter::paintRules));
    runPass(painter, context, recorded(&ListMarkPainter::paintCheckboxes));
    runPass(painter, context, recorded(&ListMarkPainter::paintBullets));
    runPass(painter, context, recorded(&TablePainter::paint));
    runPass(painter, context, m_imagePass);
    runPass(painter, context, m_emojiPass);
    runPass(painter, context, recorded(&CalloutPainter::paintIcons));
    runPass(painter, context, recorded(&CodeBlockPainter::paintLanguageLabels));
}

void EditorDrawing::updateGutterIcon()
{
    m_gutterIcon->update();
}
