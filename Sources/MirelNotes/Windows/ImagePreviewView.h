#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class PreviewToolButton;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class ZoomableImageView;

// The content of the image preview window: a toolbar (zoom, fit, previous and
// next, the file's name and position, "Copy Image"), and below it the image at
// its zoom, or a busy indicator while there is no image. One view per list:
// the window makes a new one for every request.
class ImagePreviewView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onClose; // Escape
        std::function<void(const QUrl&)> onNavigate; // every image that starts loading
    };

    // `currentIndex` is clamped into the list; the first image loads when the view appears.
    ImagePreviewView(QList<QUrl> imageURLs, int currentIndex, bool animated, Actions actions,
                     QWidget* parent = nullptr);
    ~ImagePreviewView() override;

    const QList<QUrl>& imageURLs() const { return m_imageURLs; }
    int currentIndex() const { return m_currentIndex; }
    std::optional<QUrl> currentURL() const;
    // 0 while a fit is asked for; the magnification the image view applied once it reports back.
    double zoom() const { return m_zoom; }
    const QImage& image() const { return m_image; }
    // Whether an animated image is playing.
    bool isPlaying() const;

    void nextImage();
    void previousImage();
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitToWindow();
    void copyImage();

    ZoomableImageView* imageView() const { return m_imageView; }
    QProgressBar* busyIndicator() const { return m_busy; }
    QLabel* zoomLabel() const { return m_zoomLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* counterLabel() const { return m_counterLabel; }
    PreviewToolButton* previousButton() const { return m_previousButton; }
    PreviewToolButton* nextButton() const { return m_nextButton; }
    QPushButton* copyButton() const { return m_copyButton; }
    // The toolbar's buttons, left to right.
    QList<PreviewToolButton*> toolButtons() const;

Q_SIGNALS:
    // Every write of the zoom, by a command or by the image view's report.
    void zoomChanged(double zoom);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeNameBlock();
    QWidget* makeImageArea();
    void setCurrentIndex(int index);
    void load();
    void play(const QByteArray& bytes);
    void stopPlaying();
    void setZoom(double zoom);
    void showImageState();

    const QList<QUrl> m_imageURLs;
    const bool m_animated;
    const Actions m_actions;
    int m_currentIndex = 0;
    QImage m_image;
    double m_zoom = 1.0;
    bool m_appeared = false;

    ZoomableImageView* m_imageView = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_counterLabel = nullptr;
    PreviewToolButton* m_previousButton = nullptr;
    PreviewToolButton* m_nextButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPointer<QMovie> m_movie;
};
