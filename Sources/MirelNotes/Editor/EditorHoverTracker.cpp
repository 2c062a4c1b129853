/*
 * Decides, at each pointer move, which cursor the viewport wears and which image or GIF the image
 * pass treats as hovered. It walks the drawn images first and asks the mouse handler about handles
 * and checkboxes, so hovering follows the same hit tests as pressing. Two remembered values, the
 * last shape and the checkbox flag, spare the viewport repeated cursor changes.
 */
#include "EditorHoverTracker.h"

#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorMouseHandler.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>
#include <QPixmap>

EditorHoverTracker::EditorHoverTracker(EditorTextView& view, EditorImagePass& images, EditorMouseHandler& clicks)
    : m_view(view)
    , m_images(images)
    , m_clicks(clicks)
{
}

// Drawn once, at the first call, and shared by every tracker from then on. A QPixmap needs the GUI
// application to exist, so this must not be called before it does.
const QCursor& EditorHoverTracker::magnifyingGlassCursor()
{
    static const QCursor cursor = [] {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QStringLiteral("magnifyingglass"), QRectF(1, 1, 20, 20), QColor(30, 30, 30));
        // Painting has to finish before the pixmap is handed to the cursor.
        painter.end();
        return QCursor(pixmap, 10, 12);
    }();
    return cursor;
}

bool EditorHoverTracker::move(QPointF point)
{
    for (const DrawnImage& image : m_images.imageRects()) {
        if (!m_clicks.isUsable(image))
            continue;
        // Tested before the image itself, so that a point in both counts as the handle.
        if (m_clicks.hasHandle(image) && EditorImagePass::handleHitSquare(image.rect).contains(point)) {
            m_overCheckbox = false;
            m_images.setHoveredGif(std::nullopt);
            setCursor(QCursor(Qt::SizeFDiagCursor));
            return true;
        }
        if (image.rect.contains(point)) {
            m_overCheckbox = false;
            const std::optional<QUrl> url = image.url.isValid() ? std::optional(image.url) : std::nullopt;
            m_images.setHoveredGif(url && m_images.isAnimatedGif(*url) ? url : std::nullopt);
            // A read-only view gets no hovered image, while its animated GIFs still count as
            // hovered.
            m_images.setHoveredImage(m_view.isReadOnly() ? std::nullopt : url);
            setCursor(magnifyingGlassCursor());
            return true;
        }
    }
    m_images.setHoveredGif(std::nullopt);
    m_images.setHoveredImage(std::nullopt);
    if (m_clicks.findCheckbox(point)) {
        if (!m_overCheckbox) {
            m_overCheckbox = true;
            setCursor(QCursor(Qt::PointingHandCursor));
        }
        return true;
    }
    m_overCheckbox = false;
    setCursor(QCursor(Qt::IBeamCursor));
    return false;
}

// The remembered shape stays, because the viewport keeps its cursor while the pointer is away.
void EditorHoverTracker::leave()
{
    m_images.setHoveredGif(std::nullopt);
    m_images.setHoveredImage(std::nullopt);
}

void EditorHoverTracker::setCursor(const QCursor& cursor)
{
    // The glass is the only bitmap cursor, so the shape tells every cursor apart.
    if (m_shape == cursor.shape())
        return;
    m_shape = cursor.shape();
    m_view.viewport()->setCursor(cursor);
}
