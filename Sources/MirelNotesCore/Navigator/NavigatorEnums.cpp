#include "NavigatorEnums.h"

#include "MirelNotesCore/Platform/RawValueLookup.h"

#include <array>

namespace {

constexpr std::array<PreviewMode, 3> previewModes{PreviewMode::preview, PreviewMode::raw, PreviewMode::diff};
constexpr std::array<DiffMarkKind, 3> markKinds{DiffMarkKind::added, DiffMarkKind::changed, DiffMarkKind::deleted};
constexpr std::array<NavigatorSidebarTab, 3> sidebarTabs{NavigatorSidebarTab::history, NavigatorSidebarTab::outline,
                                                         NavigatorSidebarTab::log};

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
    return caseWithRawValue(previewModes, raw);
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
    return caseWithRawValue(sidebarTabs, raw);
}

std::span<const NavigatorSidebarTab> navigatorSidebarTabCases()
{
    return sidebarTabs;
}
