#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// Shows images in the application's single image preview window. Views reach
// the installed presenter through `installed()`; while none is installed they
// offer no preview (tests install a recording one).
class ImagePreviewPresenter {
public:
    virtual ~ImagePreviewPresenter();

    // Opens the window on `imageURLs` at `currentIndex` (clamped); `animated`
    // plays animated images; `returnFocus`, when set, runs as the window closes.
    virtual void show(const QList<QUrl>& imageURLs, int currentIndex, bool animated,
                      std::function<void()> returnFocus) = 0;

    // A registry, not a constructor argument: the window is in Windows/, above
    // the editor, preview and sidebar views that offer "Preview".
    static ImagePreviewPresenter* installed();
    // The presenter stays installed until another is, or until it is destroyed.
    static void install(ImagePreviewPresenter* presenter);
};
