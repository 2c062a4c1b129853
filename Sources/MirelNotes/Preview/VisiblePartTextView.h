#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/LinkOpener.h"
#include "MirelNotes/Preview/ParagraphLayouts.h"
#include "MirelNotes/Preview/PreviewGeometry.h"
#include "MirelNotes/Preview/PreviewImageHits.h"
#include "MirelNotes/Preview/PreviewSelection.h"
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/RerenderableTextView.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class ImageLoader;
struct TextViewServices;
class QMenu;
struct DrawingSettings;
struct PaintContext;

// The newer read-only preview: a scroll area with no QTextDocument that lays
// out only the paragraphs near its viewport (one QTextLayout each) and draws
// the text and the renderer's decorations itself. The text can be selected
// and copied; there is no caret and nothing edits the note.
//
// It is the renderer's target as an editable view would be (one full pass,
// heading scale 1); its viewport range comes from the paragraph heights.
class VisiblePartTextView : public QAbstractScrollArea, public RenderTarget, public RerenderableTextView {
    Q_OBJECT

public:
    // The preferences set the view's fonts, colours and keys; the loader
    // decodes the pictures it draws.
    explicit VisiblePartTextView(const TextViewServices& services, QWidget* parent = nullptr);
    ~VisiblePartTextView() override;

    // Replaces the text: unstyled until the next pass, an empty selection at
    // 0, scrolled to the top.
    void setText(const QString& text);
    // The text inset: horizontal on both sides, vertical above and below.
    void setInset(double horizontal, double vertical);
    QPointF inset() const { return m_inset; }
    // Room left of the viewport, where an owner draws a gutter beside the text.
    void setLeftViewportMargin(int width);
    int leftViewportMargin() const { return viewportMargins().left(); }

    WYSIWYGRenderer& renderer() { return m_renderer; }
    const StyleStore& styles() const { return m_store; }
    const ParagraphLayouts& layouts() const { return m_layouts; }
    PreviewGeometry geometry() { return PreviewGeometry(m_layouts, m_inset); }

    // The characters of the paragraphs that meet the viewport; the whole
    // text when nothing is laid out.
    TextRange visibleCharacterRange();
    std::optional<QRectF> boundingRect(TextRange range) { return geometry().boundingRect(range); }
    std::optional<QRectF> segmentRect(TextRange range) { return geometry().segmentRect(range); }
    // Document coordinates of a viewport point and back.
    QPointF toDocument(QPointF viewportPoint) const;
    double scrollOffset() const;
    void scrollToOffset(double y);

    const PreviewSelection& selection() const { return m_selection; }
    void selectAll();
    void copy() const;
    // The menu a right click opens ("Copy", "Select All"); the caller owns it.
    QMenu* makeContextMenu();

    // Restyles about three screens around the viewport from the cached spans.
    void reapplyVisible();
    void rerender() override;
    // The delay of the restyle after a width change (0.15 s).
    void setResizeRestyleDelay(int milliseconds) { m_resizeDebounce.setInterval(milliseconds); }
    bool isResizeRestylePending() const { return m_resizeDebounce.isActive(); }
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }

    // Settings of the owning preview.
    std::optional<qint64> accentGroup;
    CheckboxStyle checkboxStyle = CheckboxStyle::roundedCheckmark;
    CheckboxColorMode checkboxColorMode = CheckboxColorMode::bodyText;
    bool previewRawMode = false;
    std::function<void()> onToggleRawMode;
    std::function<void()> onNeedsRerender;

    ImageLoader& imageLoader() const { return m_loader; }
    AppPreferences& prefs() const { return m_prefs; }

    // The shapes the shared decoration passes drew in the last paint.
    const DrawList& lastFrame() const { return m_lastFrame; }

    const std::vector<PreviewImageRect>& imageRects() const { return m_imageRects; }
    std::optional<QUrl> hoveredImageURL() const { return m_hoveredImageURL; }

    // The render target.
    QString text() const override { return m_text; }
    qsizetype caret() const override { return m_selection.position(); }
    double columnWidth() const override;
    const RendererReadOnlyProvider* readOnlyProvider() const override { return nullptr; }
    std::optional<double> viewportHeight() const override;
    std::optional<TextRange> viewportRange() const override;
    StyleStore& store() override { return m_store; }
    QObject* handle() override { return this; }
    void pushStyles() override;
    void redisplay() override;

signals:
    // The restyle after a width change ran.
    void visibleRestyled();
    // The paragraphs near the viewport were laid out again: lines may have
    // moved without the scroll bar moving.
    void laidOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class PreviewPainter;

    void layoutViewport();
    void updateScrollRange();
    double paragraphTop(qsizetype index) const;
    void drawText(QPainter& painter, const QRectF& dirty);
    QList<QTextLayout::FormatRange> selectionFormats(qsizetype paragraph) const;
    bool handleRawModeKey(QKeyEvent& event);
    bool handleScrollKey(QKeyEvent& event);
    std::optional<QUrl> imageAt(qsizetype location) const;
    std::optional<QUrl> linkAt(QPointF documentPoint);
    void openImages(const QUrl& clicked);
    void updateHover(QPointF documentPoint);
    void restyleAfterResize();
    void requestRerender();
    // What the shared drawing passes read: the settings with this view's
    // checkbox look, and where the view stands.
    DrawingSettings drawingSettings() const;
    void fillPaintContext(PaintContext& context, const QRectF& dirty) const;
    QFont bodyFont() const;

    AppPreferences& m_prefs;
    ImageLoader& m_loader;
    WYSIWYGRenderer m_renderer;
    StyleStore m_store;
    ParagraphLayouts m_layouts;
    PreviewSelection m_selection;
    QString m_text;
    QPointF m_inset;
    QTimer m_resizeDebounce;
    std::vector<PreviewImageRect> m_imageRects;
    std::optional<QUrl> m_hoveredImageURL;
    LinkOpener m_linkOpener;
    QBasicTimer m_tripleClick;
    QPoint m_tripleClickPoint;
    bool m_selecting = false;
    bool m_dragged = false;
    std::optional<QUrl> m_pressedLink;
    bool m_layingOut = false;
    DrawList m_lastFrame;
};
