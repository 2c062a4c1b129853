#include "PreviewBackendLabels.h"

namespace PreviewBackendLabels {

QString name(PreviewBackend backend)
{
    switch (backend) {
    case PreviewBackend::wholeNote: return QStringLiteral("Whole note");
    case PreviewBackend::visiblePart: return QStringLiteral("Visible part");
    case PreviewBackend::virtualText: return QStringLiteral("Viewport");
    }
    return {};
}

QString description(PreviewBackend backend)
{
    switch (backend) {
    case PreviewBackend::wholeNote:
        return QStringLiteral("Lays out the whole note at once \u2014 the reference back end");
    case PreviewBackend::visiblePart:
        return QStringLiteral("Lays out only what is visible \u2014 the rest when it scrolls into view");
    case PreviewBackend::virtualText:
        return QStringLiteral("Holds only the visible text \u2014 the least memory");
    }
    return {};
}

} // namespace PreviewBackendLabels
