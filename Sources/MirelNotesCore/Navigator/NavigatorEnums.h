#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The navigator's fixed-set choices, with the same members as the preference
// enumerations: rawValue, <type>FromRawValue (exact, case-sensitive) and
// <type>Cases in declaration order.

// What a preview pane shows: the rendered note, its raw Markdown, or its diff rows.
enum class PreviewMode { preview, raw, diff };
// Kinds of change marks, for the summaries beside a pane; no raw value.
enum class DiffMarkKind { added, changed, deleted };
// The right sidebar's tabs; the chosen one is stored by raw value.
enum class NavigatorSidebarTab { history, outline, log };

QString rawValue(PreviewMode value);
std::optional<PreviewMode> previewModeFromRawValue(QStringView raw);
std::span<const PreviewMode> previewModeCases();

std::span<const DiffMarkKind> diffMarkKindCases();

QString rawValue(NavigatorSidebarTab value);
std::optional<NavigatorSidebarTab> navigatorSidebarTabFromRawValue(QStringView raw);
std::span<const NavigatorSidebarTab> navigatorSidebarTabCases();
