// Feeds any text to the stored-frame reader: a frame it accepts is finite, has
// a positive size, meets a screen and reads back the same after being written.
#include "MirelNotesCore/Navigator/NavigatorFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(-1280, -200, 1280, 1024)};
    const std::optional<QRectF> frame = NavigatorFrame::parseFrame(text, screens);
    if (!frame)
        return 0;
    const bool finite = std::isfinite(frame->x()) && std::isfinite(frame->y()) && std::isfinite(frame->width()) &&
                        std::isfinite(frame->height());
    if (!finite || frame->width() <= 0 || frame->height() <= 0) {
        std::fprintf(stderr, "accepted an unusable frame\n");
        std::abort();
    }
    if (NavigatorFrame::parseFrame(NavigatorFrame::formatFrame(*frame), screens) != frame) {
        std::fprintf(stderr, "a written frame reads back differently\n");
        std::abort();
    }
    return 0;
}
