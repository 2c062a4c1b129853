#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <optional>

// Reads one image file for the image preview, on the calling thread. Image
// files come from outside: anything that is not a local regular file, is too
// large to hold, or does not decode gives nothing, and nothing ever blocks on a
// pipe or device put in a file's place.
namespace PreviewImageReader {

// The decoded image may take at most this much memory (a 12000 x 9000 picture
// at four bytes a pixel takes 412 MiB); larger images count as unreadable.
inline constexpr int allocationLimitMB = 512;

struct PreviewImage {
    QImage image; // the first frame
    QByteArray bytes; // the file, for playing its frames
    bool animated = false; // more than one frame
};

std::optional<PreviewImage> read(const QUrl& url);

} // namespace PreviewImageReader
