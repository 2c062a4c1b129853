/*
 * Draws the pictures, missing-image marks and emoji of the visible text over the editor. planned()
 * turns the style runs into rectangles in content coordinates; paintImages() keeps that plan in
 * m_frame and draws its pictures and marks, and paintEmoji() later draws the emoji of the same
 * plan, so it must come second in a frame. The picture rectangles stay in m_imageRects for callers
 * to read after the pass. When planning meets an image size or an unreadable file not known
 * before, one full render is queued for the next turn of the event loop.
 */
#include "EditorImagePass.h"

#include "MirelNotes/Editor/EditorGeometry.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Editing/InlineImages.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {

const QString brokenSymbol = QStringLiteral("photo.badge.exclamationmark");
const QString embedOpening = QStringLiteral("![[");

double bodyFontSize(const AppPreferences& prefs)
{
    return prefs.effectiveBodyFontSize();
}

} // namespace

EditorImagePass::EditorImagePass(EditorTextView& view, ImageLoader& loader)
    : m_view(view)
    , m_loader(loader)
{
    QWidget* viewport = view.viewport();
    // The viewport is both the connection's context and the only thing captured, so the connection
    // ends with the viewport and does not reach into this pass.
    QObject::connect(&m_loader, &ImageLoader::imageReady, viewport, [viewport] { viewport->update(); });
}

bool EditorImagePass::setHoveredGif(std::optional<QUrl> url)
{
    if (url == m_hoveredGif)
        return false;
    m_hoveredGif = std::move(url);
    m_view.viewport()->update();
    return true;
}

bool EditorImagePass::setHoveredImage(std::optional<QUrl> url)
{
    if (url == m_hoveredImage)
        return false;
    m_hoveredImage = std::move(url);
    m_view.viewport()->update();
    return true;
}

// ---- Geometry

std::optional<double> EditorImagePass::badgeDiameter(const QRectF& image)
{
    // A 100 by 60 image gives 0.38 * 60 = 22.8, a 300 by 200 one is held at 44, and a 40 by 40 one
    // comes to 15.2 and gets no badge.
    const double d = std::min(std::min(image.width(), image.height()) * 0.38, 44.0);
    return d >= 16 ? std::optional(d) : std::nullopt;
}

QPolygonF EditorImagePass::playTriangle(const QRectF& image, double d)
{
    const QPointF c = image.center();
    // Starting 0.35 of its width left of the centre puts the triangle's centre of mass almost on
    // the image's centre. For d = 44 it runs from about 5.5 left to 10.3 right.
    const double x0 = c.x() - 0.35 * (0.36 * d);
    return QPolygonF({QPointF(x0, c.y() + 0.21 * d), QPointF(x0 + 0.36 * d, c.y()), QPointF(x0, c.y() - 0.21 * d)});
}

QPolygonF EditorImagePass::handleShape(const QRectF& image)
{
    const QPointF corner = image.bottomRight();
    return QPolygonF({corner - QPointF(handleTriangle, 0), corner, corner - QPointF(0, handleTriangle)});
}

QRectF EditorImagePass::handleHitSquare(const QRectF& image)
{
    // The square to grab is larger than the triangle drawn: for a corner at (200, 100) it starts
    // at (180, 80), while the triangle reaches back to 190 and 90. On an image under 20 wide or
    // high it extends past the image.
    return QRectF(image.right() - handleSquare, image.bottom() - handleSquare, handleSquare, handleSquare);
}

// The run's glyphs on its first line, in content coordinates, as tall as the
// line's box. A fixed line height (an embed's paragraph takes the image's)
// sets the box: Qt then places the text low in it and reports the line and
// the block at the text's own height, so the box is counted from the block's
// top.
QRectF EditorImagePass::glyphRect(TextRange range) const
{
    const QTextDocument* document = m_view.document();
    const QTextBlock block = document->findBlock(int(range.start));
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout)
        return {};
    const int offset = int(range.start) - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    if (!line.isValid())
        return {};
    // A block's length counts its separator, so the end stops before it: with a block at 100 of
    // length 21, a run from 105 to 130 ends at offset 20.
    const int endOffset = std::min<int>(int(range.end) - block.position(), std::max(0, block.length() - 1));
    const double left = line.cursorToX(offset);
    const double right = endOffset <= line.textStart() + line.textLength() ? line.cursorToX(endOffset)
                                                                           : line.x() + line.naturalTextWidth();
    const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
    const QTextBlockFormat format = block.blockFormat();
    double top = line.y();
    double height = line.height();
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() > 0) {
        height = format.lineHeight();
        // The second line of a block with top margin 4 and fixed height 30 starts at 4 + 1 * 30 =
        // 34.
        top = format.topMargin() + line.lineNumber() * height;
    }
    // In right-to-left text the run's end lies left of its start, hence the smaller x and the
    // absolute width.
    return QRectF(origin.x() + std::min(left, right), origin.y() + top, std::abs(right - left), height);
}

// ---- Planning

ImagePassPlan EditorImagePass::planned()
{
    ImagePassPlan plan;
    // The rectangles are cleared before the early return, so an empty view keeps none of the last
    // pass.
    m_imageRects.clear();
    const std::optional<TextRange> visible = m_view.geometry().visibleRange();
    if (!visible || m_view.text().isEmpty())
        return plan;
    planPictures(plan, *visible);
    planBroken(plan, *visible);
    planEmoji(plan, *visible);
    return plan;
}

void EditorImagePass::planPictures(ImagePassPlan& plan, TextRange visible)
{
    for (const StyleStore::Run& run : m_view.styles().enumerate(AttributeKey::wikiImage, visible)) {
        const QUrl* url = run.value ? std::get_if<QUrl>(&*run.value) : nullptr;
        if (!url || !url->isLocalFile() || run.range.end <= run.range.start)
            continue;
        if (std::optional<ImagePassPlan::Picture> picture = planPicture(run.range, *url, plan)) {
            m_imageRects.push_back(picture->drawn);
            plan.pictures.push_back(std::move(*picture));
        }
    }
}

std::optional<ImagePassPlan::Picture> EditorImagePass::planPicture(TextRange run, const QUrl& url, ImagePassPlan& plan)
{
    const std::optional<ImageFile> file = ImageFile::stat(url.toLocalFile());
    if (!file)
        return std::nullopt;
    const double maxWidth = InlineImages::maximumDrawnWidth(m_view.viewport()->width(), 2.0 * m_view.options().editorMargin);
    // The drag's width counts only for the embed whose range matches exactly.
    const std::optional<double> live = m_live && m_live->first == run ? std::optional(m_live->second) : std::nullopt;
    // Decoding is asked for in device pixels and for the wider of column and drag: 600 and 800 at
    // a ratio of 2 give 1600. The cap below also keeps the value within int.
    const double decodeWidth = std::ceil(std::max(maxWidth, live.value_or(0)) * m_view.devicePixelRatioF());
    std::shared_ptr<const LoadedImage> loaded =
        m_loader.image(*file, QSize(int(std::min(decodeWidth, 16384.0)), 16384));
    if (!loaded)
        return std::nullopt;
    if (!loaded->isValid()) {
        plan.learnedUnreadable = true; // styled before the loader knew: the render shows its text
        return std::nullopt;
    }
    ImageSizeCache& sizes = m_loader.sizes();
    // Only an unknown size raises the flag; once recorded it asks for no further render.
    if (!sizes.size(*file)) {
        sizes.record(*file, loaded->naturalSize);
        plan.learnedSize = true;
    }
    const double* written = m_view.styles().value<double>(run.start, AttributeKey::wikiImageWidth);
    const std::optional<QSizeF> size = InlineImages::drawnImageSize(
        loaded->naturalSize, maxWidth, written ? std::optional(*written) : std::nullopt, live);
    if (!size)
        return std::nullopt;
    ImagePassPlan::Picture picture{{QRectF(glyphRect(run).topLeft(), *size), run, url}, loaded};
    const QString text = m_view.text();
    // A dimmed picture returns here, without badges or handle.
    if (InlineImages::isImageDimmed(text, run.start, m_view.selection().position, m_view.isReadOnly())) {
        picture.opacity = dimmedOpacity;
        return picture;
    }
    // Hover is matched by URL, so two embeds of one file both show the badge, and an empty hover
    // matches none.
    picture.playBadge = m_hoveredGif == url && loaded->animated;
    if (!m_view.isReadOnly()) {
        picture.eyeBadge = m_hoveredImage == url;
        picture.handle = QStringView(text).mid(run.start).startsWith(embedOpening);
    }
    return picture;
}

void EditorImagePass::planBroken(ImagePassPlan& plan, TextRange visible) const
{
    const double z = bodyFontSize(m_view.prefs()) + 2;
    for (const StyleStore::Run& run : m_view.styles().enumerate(AttributeKey::wikiImageBroken, visible)) {
        if (!run.value || run.range.end <= run.range.start)
            continue;
        const QRectF r = glyphRect(run.range);
        plan.brokenMarks.push_back(QRectF(r.right() + 4, r.top(), z, z));
    }
}

void EditorImagePass::planEmoji(ImagePassPlan& plan, TextRange visible) const
{
    for (const StyleStore::Run& run : m_view.styles().enumerate(AttributeKey::emoji, visible)) {
        const QString* emoji = run.value ? std::get_if<QString>(&*run.value) : nullptr;
        if (!emoji || emoji->isEmpty() || run.range.end <= run.range.start)
            continue;
        const double* size = m_view.styles().value<double>(run.range.start, AttributeKey::emojiSize);
        // A missing, infinite, zero or negative size falls back to the body size.
        const double z = size && std::isfinite(*size) && *size > 0 ? *size : bodyFontSize(m_view.prefs());
        QFont font = m_view.font();
        // The font takes whole pixels and at least 1, while the box keeps the exact size: 15.6
        // gives a 16 pixel font in a box 18.72 wide.
        font.setPixelSize(std::max(1, int(std::lround(z))));
        const QRectF r = glyphRect(run.range);
        plan.emoji.push_back({QRectF(r.left(), r.top(), z * 1.2, r.height()), *emoji, font});
    }
}

// ---- Drawing

void EditorImagePass::beginFrame()
{
    // After this paintEmoji() draws nothing until paintImages() has planned again, and the pass
    // lets go of the images its last plan held.
    m_imageRects.clear();
    m_frame = ImagePassPlan();
}

void EditorImagePass::paintImages(QPainter& painter)
{
    m_frame = planned();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ImagePassPlan::Picture& picture : m_frame.pictures)
        drawPicture(painter, picture);
    QColor secondary = m_view.palette().color(QPalette::Text);
    secondary.setAlphaF(0.5);
    for (const QRectF& mark : m_frame.brokenMarks)
        SymbolIcons::paint(painter, brokenSymbol, mark, secondary);
    painter.restore();
    if (m_frame.learnedSize || m_frame.learnedUnreadable)
        requestRender();
}

void EditorImagePass::paintEmoji(QPainter& painter) const
{
    painter.save();
    painter.setPen(m_view.palette().color(QPalette::Text));
    for (const ImagePassPlan::Glyph& emoji : m_frame.emoji) {
        painter.setFont(emoji.font);
        painter.drawText(emoji.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, emoji.text);
    }
    painter.restore();
}

void EditorImagePass::paint(QPainter& painter)
{
    painter.save();
    // Content moves back by the scroll offset: with the bar at 120, content y 500 is painted at
    // 380.
    painter.translate(-m_view.horizontalScrollBar()->value(), -m_view.verticalScrollBar()->value());
    paintImages(painter);
    paintEmoji(painter);
    painter.restore();
}

void EditorImagePass::drawPicture(QPainter& painter, const ImagePassPlan::Picture& picture) const
{
    const QRectF& r = picture.drawn.rect;
    painter.setOpacity(picture.opacity);
    painter.drawImage(r, picture.image->image);
    painter.setOpacity(1);
    const std::optional<double> d = badgeDiameter(r);
    // Both badges share one disc, and the play triangle wins when both are set.
    if (d && (picture.playBadge || picture.eyeBadge)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.48));
        painter.drawEllipse(r.center(), *d / 2, *d / 2);
        if (picture.playBadge) {
            painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.92));
            painter.drawPolygon(playTriangle(r, *d));
        } else {
            drawEye(painter, r, *d);
        }
    }
    if (picture.handle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.9, 0.9, 0.9, 0.85));
        painter.drawPolygon(handleShape(r));
    }
}

void EditorImagePass::drawEye(QPainter& painter, const QRectF& image, double diameter) const
{
    const double size = 0.4 * diameter;
    const QRectF box(image.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    SymbolIcons::paint(painter, QStringLiteral("eye"), box, QColor::fromRgbF(1, 1, 1, 0.92));
}

// A size seen for the first time changes the embed's line height: one render,
// on the next turn, for as long as the view lives.
void EditorImagePass::requestRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, [guard = QPointer<EditorTextView>(&m_view), this] {
        // The view is tested before any member is touched, so the pass has to live as long as its
        // view. The flag is cleared before the render, so that a paint it causes can queue
        // another.
        if (!guard)
            return;
        m_renderQueued = false;
        guard->renderer().imageSizesChanged();
        guard->fullRender();
        guard->viewport()->update();
    });
}

bool EditorImagePass::isAnimatedGif(const QUrl& url) const
{
    if (!url.isLocalFile())
        return false;
    const std::optional<ImageFile> file = ImageFile::stat(url.toLocalFile());
    // cached() is asked instead of image(), so a picture the loader does not hold yet counts as
    // not animated.
    const std::shared_ptr<const LoadedImage> loaded = file ? m_loader.cached(*file) : nullptr;
    return loaded && loaded->isValid() && loaded->animated;
}
