#include "ImagePreviewPresenter.h"

namespace {

ImagePreviewPresenter* current = nullptr;

} // namespace

ImagePreviewPresenter::~ImagePreviewPresenter()
{
    if (current == this)
        current = nullptr;
}

ImagePreviewPresenter* ImagePreviewPresenter::installed()
{
    return current;
}

void ImagePreviewPresenter::install(ImagePreviewPresenter* presenter)
{
    current = presenter;
}
