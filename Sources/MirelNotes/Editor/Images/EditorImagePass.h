#pragma once

#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class EditorTextView;
class QPainter;

// An image the last pass drew: its rectangle in content coordinates (the
// viewport's plus the scroll offset) and the characters of its embed.
struct DrawnImage {
    QRectF rect;
    TextRange range;
    QUrl url;
};

// What the image pass draws over the text, as data: pictures with their
// opacity and badges, the warning marks of missing images and the emoji.
// planned() builds it from the view's state; paint() only draws it.
struct ImagePassPlan {
    struct Picture {
        DrawnImage drawn;
        std::shared_ptr<const LoadedImage> image;
        double opacity = 1;
        bool playBadge = false;
        bool eyeBadge = false;
        bool handle = false;
    };
    struct Glyph {
        QRectF rect;
        QString text; // an emoji, or a symbol's name for a broken mark
        QFont font;
    };
    std::vector<Picture> pictures;
    std::vector<QRectF> brokenMarks;
    std::vector<Glyph> emoji;
    bool learnedSize = false; // a natural size seen for the first time
    bool learnedUnreadable = false; // a file styled as a picture that cannot be decoded
};

// The inline images of an editor: the embeds of the visible range drawn at
// their width (never enlarged, capped by the column unless a resize drag
// shows a live width), dimmed on the caret's paragraph, with a play badge on
// a hovered animated GIF, an eye badge and a resize handle in an editable
// view; the warning symbol right of a missing image; replaced emoji drawn in
// a font of their size. Images load through the editor's ImageLoader; one
// that is still loading is drawn on the pass after it arrives.
class EditorImagePass {
public:
    static constexpr double dimmedOpacity = 0.3;
    static constexpr double handleSquare = 20;
    static constexpr double handleTriangle = 10;

    EditorImagePass(EditorTextView& view, ImageLoader& loader);

    // The hover fields the pointer sets; true when the value changed.
    bool setHoveredGif(std::optional<QUrl> url);
    bool setHoveredImage(std::optional<QUrl> url);
    const std::optional<QUrl>& hoveredGif() const { return m_hoveredGif; }
    const std::optional<QUrl>& hoveredImage() const { return m_hoveredImage; }
    // The width a running resize drag shows for an embed.
    void setLiveResize(std::optional<std::pair<TextRange, double>> live) { m_live = std::move(live); }
    const std::optional<std::pair<TextRange, double>>& liveResize() const { return m_live; }

    ImagePassPlan planned();
    // A frame's two slots, on a painter in content coordinates: the pictures
    // (planned and kept as the drawn images) with the missing-image marks,
    // then the emoji of that plan. beginFrame() forgets the last frame.
    void beginFrame();
    void paintImages(QPainter& painter);
    void paintEmoji(QPainter& painter) const;
    // Both slots on a painter over the viewport.
    void paint(QPainter& painter);
    const std::vector<DrawnImage>& imageRects() const { return m_imageRects; }
    // Whether the loaded image of an embed's URL is an animated GIF.
    bool isAnimatedGif(const QUrl& url) const;

    // Badge geometry: the diameter for an image rectangle (none below 16), the
    // play triangle and the resize handle's triangle.
    static std::optional<double> badgeDiameter(const QRectF& image);
    static QPolygonF playTriangle(const QRectF& image, double diameter);
    static QPolygonF handleShape(const QRectF& image);
    static QRectF handleHitSquare(const QRectF& image);

    // The run's glyphs on its first line, in content coordinates.
    QRectF glyphRect(TextRange range) const;

private:
    void planPictures(ImagePassPlan& plan, TextRange visible);
    void planBroken(ImagePassPlan& plan, TextRange visible) const;
    void planEmoji(ImagePassPlan& plan, TextRange visible) const;
    std::optional<ImagePassPlan::Picture> planPicture(TextRange run, const QUrl& url, ImagePassPlan& plan);
    void drawPicture(QPainter& painter, const ImagePassPlan::Picture& picture) const;
    void drawEye(QPainter& painter, const QRectF& image, double diameter) const;
    void requestRender();

    EditorTextView& m_view;
    ImageLoader& m_loader;
    std::optional<QUrl> m_hoveredGif;
    std::optional<QUrl> m_hoveredImage;
    std::optional<std::pair<TextRange, double>> m_live;
    std::vector<DrawnImage> m_imageRects;
    ImagePassPlan m_frame;
    bool m_renderQueued = false;
};
