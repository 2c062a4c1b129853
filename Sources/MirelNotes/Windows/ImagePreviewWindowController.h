#pragma once

#include "MirelNotes/Ui/ImagePreviewPresenter.h"

#include <QPointer>
#include <QSize>

#include <memory>

class FlexibleHostingView;
class ImagePreviewView;
class QWidget;
class UserDefaults;

// The "Image Preview" window: 720 × 540, close button only, above the
// floating windows, centred when first made unless a saved frame puts it
// elsewhere. The application makes one controller at start-up and installs it
// as the presenter; the window is made on the first preview and kept; closing
// it only hides it. Every preview replaces its content with a fresh view.
class ImagePreviewWindowController : public ImagePreviewPresenter {
public:
    static constexpr QSize defaultSize{720, 540};
    static inline const QString autosaveName = QStringLiteral("ImagePreviewWindow");
    static inline const QString defaultTitle = QStringLiteral("Image Preview");

    // The window keeps its frame in `standardDefaults`, which outlive the controller.
    explicit ImagePreviewWindowController(UserDefaults& standardDefaults);
    ~ImagePreviewWindowController() override;
    ImagePreviewWindowController(const ImagePreviewWindowController&) = delete;
    ImagePreviewWindowController& operator=(const ImagePreviewWindowController&) = delete;

    void show(const QList<QUrl>& imageURLs, int currentIndex, bool animated,
              std::function<void()> returnFocus) override;

    // None before the first preview.
    QWidget* window() const { return m_window.get(); }
    ImagePreviewView* view() const;

private:
    void makeWindow();

    UserDefaults& m_standardDefaults;
    std::unique_ptr<QWidget> m_window;
    QPointer<FlexibleHostingView> m_host;
};
