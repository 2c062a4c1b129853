#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <optional>

class QPalette;

// The status item's picture: a parasol at 36 x 18 points, kept as two embedded
// PNG bitmaps (single and double resolution) in Base64. The bitmaps are drawn in
// black; the light and dark variants are made by tinting them for the panel.
namespace ParasolIcon {

inline constexpr QSize pointSize(36, 18);

QList<QByteArray> bitmaps();
QColor tintFor(const QPalette& palette);

// A bitmap that is not valid Base64 or not a decodable PNG gives nothing.
std::optional<QPixmap> decode(const QByteArray& base64, const QColor& tint);
// The icon from every bitmap that decodes; the others are skipped.
QIcon make(const QList<QByteArray>& base64Bitmaps, const QColor& tint);

} // namespace ParasolIcon
