#include "NavigatorEnums.h"

#include <array>

namespace {

constexpr std::array<PreviewMode, 3> previewModes{PreviewMode::preview, PreviewMode::raw, PreviewMode::diff};
constexpr std::array<DiffMarkKind, 3> markKinds{DiffMarkKind::added, DiffMarkKind::changed, DiffMarkKind::deleted};
constexpr std::array<NavigatorSidebarTab, 3> sidebarTabs{NavigatorSidebarTab::history, NavigatorSidebarTab::outline,
                                                         NavigatorSidebarTab::log};

template <typename Enum, size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& cases, QStringView raw)
{
    for (Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString rawValue(PreviewMode value)
{
    switch (value) {
    case PreviewMode::preview:
        return QStringLiteral("preview");
    case PreviewMode::raw:
        return QStringLiteral("raw");
    case PreviewMode::diff:
        return QStringLiteral("diff");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<PreviewMode> previewModeFromRawValue(QStringView raw)
{
    return fromRawValue(previewModes, raw);
}

std::span<const PreviewMode> previewModeCases()
{
    return previewModes;
}

std::span<const DiffMarkKind> diffMarkKindCases()
{
    return markKinds;
}

QString rawValue(NavigatorSidebarTab value)
{
    switch (value) {
    case NavigatorSidebarTab::history:
        return QStringLiteral("history");
    case NavigatorSidebarTab::outline:
        return QStringLiteral("outline");
    case NavigatorSidebarTab::log:
        return QStringLiteral("log");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<NavigatorSidebarTab> navigatorSidebarTabFromRawValue(QStringView raw)
{
    return fromRawValue(sidebarTabs, raw);
}

std::span<const NavigatorSidebarTab> navigatorSidebarTabCases()
{
    return sidebarTabs;
}
