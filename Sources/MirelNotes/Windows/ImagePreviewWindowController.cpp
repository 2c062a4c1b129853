/*
 * Shows image previews in one window that is reused. The first show builds the window with a host
 * inside it; each show then puts a new view into the host and brings the window to the front. The
 * view reports back through two callbacks, which close the window and retitle it as the user moves
 * through the list.
 */
#include "ImagePreviewWindowController.h"

#include "FlexibleHostingView.h"
#include "ImagePreviewView.h"
#include "WindowFrameAutosave.h"

#include "MirelNotes/Ui/WindowCentring.h"

#include <QVBoxLayout>
#include <QWidget>

ImagePreviewWindowController::ImagePreviewWindowController(UserDefaults& standardDefaults)
    : m_standardDefaults(standardDefaults)
{
}

ImagePreviewWindowController::~ImagePreviewWindowController() = default;

// Close button only; X11 has no level above "always on top", so the window
// comes above the floating ones by being raised last.
void ImagePreviewWindowController::makeWindow()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    m_window->setWindowTitle(defaultTitle);
    // The unique_ptr owns the window; deletion on close would leave m_window dangling.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_host = new FlexibleHostingView(nullptr, m_window.get());
    layout->addWidget(m_host);
    m_window->setMinimumSize(1, 1);
    m_window->resize(defaultSize);
    centreOnPrimaryScreen(*m_window);
    // Made last, so that a saved frame can replace the default size and the centred position.
    new WindowFrameAutosave(*m_window, autosaveName, m_standardDefaults);
}

void ImagePreviewWindowController::show(const QList<QUrl>& imageURLs, int currentIndex, bool animated,
                                        std::function<void()> returnFocus)
{
    if (!m_window)
        makeWindow();
    // The callbacks hold a guarded pointer, so they skip the window once it is destroyed, while
    // returnFocus still runs.
    const QPointer<QWidget> window = m_window.get();
    ImagePreviewView::Actions actions;
    actions.onClose = [window, returnFocus = std::move(returnFocus)] {
        if (window)
            window->close();
        if (returnFocus)
            returnFocus();
    };
    actions.onNavigate = [window](const QUrl& url) {
        if (window)
            window->setWindowTitle(url.fileName());
    };
    auto* view = new ImagePreviewView(imageURLs, currentIndex, animated, std::move(actions));
    const bool inList = currentIndex >= 0 && currentIndex < imageURLs.size();
    // An index outside the list gets the default title here, although the view clamps it. This has
    // to come before show, where the view's first load sets the title to the file actually
    // displayed.
    m_window->setWindowTitle(inList ? imageURLs[currentIndex].fileName() : defaultTitle);
    m_host->setContent(view);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

ImagePreviewView* ImagePreviewWindowController::view() const
{
    return m_host ? qobject_cast<ImagePreviewView*>(m_host->content()) : nullptr;
}
