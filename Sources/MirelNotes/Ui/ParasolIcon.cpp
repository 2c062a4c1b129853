#include "ParasolIcon.h"

#include <QPainter>
#include <QPalette>

namespace {

// Our own parasol (a tilted canopy with ribs on a hooked pole), black on
// transparent, at 36 x 18 and 72 x 36 pixels. Tinted at run time.
const char parasol36x18[] =
    "iVBORw0KGgoAAAANSUhEUgAAACQAAAASCAYAAAAzI3woAAAACXBIWXMAAA7EAAAOxAGVKw4bAAABgUlEQVRIicXVu0sdQRTH"
    "8Y8aRTEYJVyQQArbFBYKQmotrQTTiI3YhZRCCHZJl0JIFQUbA1FEsBAS/wMtEgUTBBEEIblFIIQbL5gHPooZcb2GuHvXxw+G"
    "nbMze+Y758yeoXo9wHM05vBxTrdyfDuAcZRwN7Y9bOEdvuSmy6AuLGEIT1DEUUV7g/asjusyzq8V0jSDMn6jgI04fj8xtxOD"
    "QrS+ZwVLoxpMOo3Aa2zjKf7iPTadj9RnNF0F0HBikT28jP23WIv9aaz/A+pZ2kVqU86rx4uEXRYiRkjNScpGhCitRvsDXqEj"
    "w1qp1Ovsjj9iNmGP4VBI3S7mMVENRNrfvrvC/op7CbsLCxFsFy34FSEzKe0OKg9lEc0YjTAF3I4w8BN/ssKQPkKl+FzEJzQI"
    "9Wclvp/BVIQqVwOSVQ/x+D/jbcL5eXQdMITU1lwwZxlz18CSWqNCfbrUyzaPCjhAfx4nl1GsxoSatI9vwq1/o+rBD6FA7qD1"
    "ZnGC2tCHO3kdHQPm9lpn/ND6IQAAAABJRU5ErkJggg==";

const char parasol72x36[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEgAAAAkCAYAAAAq23xmAAAACXBIWXMAAA7EAAAOxAGVKw4bAAADNElEQVRoge3ZS4gcVRQG"
    "4K/bdvJAfBFUQsDxAYmEUTCKitkJivjYjCK4MYhCTDZZ6EJcqLiIbowIRvGBiEiCRMU3roKKxCBilOgiQUwgKKjEt2MmzrSL"
    "U0NVeqqrh3RPVXWcHw7curfurXP+vufcc25TDRoYxZKKvl97bEMb3wuiFpDBWYKcGbk36V+M5RjD1bgIp1ahYNVoYZ8gZxo7"
    "sCdpt3PkN7yJOwW5JzxW4wXhXjfiO/nE5MlRbMGZpWtdApbjVamxj4tgvQSPYMLciTqMO8pVf/7QwEbhKjMGTmGliDXrsAYX"
    "4jNzJ6mNB5P1hxYt4U6dhr2Pc8SOWilc5zEsFTurWzzKk6cMKUlL8Y58o27H/fgreW9v0v8pzsNNjt1xvWRdOSYNDg28LN+Y"
    "IzgNnyfPt+KhzPivuAGX4FCXNTrlT+GiQ4O7dDfmA5wrdaPtIvfpPK3WYwW+KlgrKztLsWwAGFV8Im3Epszz71gkzY1mZFrE"
    "pdOxq2C9rKyZf/P6x5OKjRjD2x19N2Nzl/efES45F5JeKsG+vrAMf+tuwC9o4mezDbusYN7TZpO0E9eJcuQUXItHRclSW9yj"
    "+Bd+D6ty+g/jZBwomLtVkDQhjvZmGQYN+iNX9Bjfhaty+s/ANXi9o/9A0veGOO32YLeIYdP9KFoVvlG8g8ZFIpg39pzIrNvC"
    "BccdmwA2cbkhL1h7ZcCr8W6XsZ9wNyZFPKoFWiV+awr7RQwi3Od5fIkR3IJnBVmTJepVKo7qvnu+FUT8i1fMvm69NPPu5pL0"
    "LR15R/yP+EPUXdtFoB7JmdvAwWTOfkNagPbCbmHgBB6QBtSTcKWouVYUzN8iJfbiedOyQjwh4sfa45y/VkrQw4NSqk64DRv6"
    "mN/ED4KgrweiUc2wWP+xY6t0F63q8e68Y9CZ9D/CsH7wWqY93udaJyRa0mL2i4p1qS2y99jnV6lIKRXxcWBHpr3gZjkYEXfT"
    "bXxUpSJ12EEtccO4FxckfZP4OGmfXYVSdcKoNN5sE1n3mDQferEyzWqCBj6UknQk056Sf8H2v8My8W9rZ6F7X5VKUa+KuSlq"
    "seuT9lv4pFKNFtAb/wG1tH+bAwiuuwAAAABJRU5ErkJggg==";

} // namespace

namespace ParasolIcon {

QList<QByteArray> bitmaps()
{
    return {QByteArray(parasol36x18), QByteArray(parasol72x36)};
}

QColor tintFor(const QPalette& palette)
{
    // A dark panel (light text) gets the light parasol, a light one the dark parasol.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

std::optional<QPixmap> decode(const QByteArray& base64, const QColor& tint)
{
    const auto bytes = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    QImage image;
    if (!bytes || !image.loadFromData(*bytes, "PNG"))
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(qreal(image.width()) / pointSize.width());
    return pixmap;
}

QIcon make(const QList<QByteArray>& base64Bitmaps, const QColor& tint)
{
    QIcon icon;
    for (const QByteArray& base64 : base64Bitmaps) {
        if (const auto pixmap = decode(base64, tint))
            icon.addPixmap(*pixmap);
    }
    return icon;
}

} // namespace ParasolIcon
