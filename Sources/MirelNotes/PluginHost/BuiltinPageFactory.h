#pragma once

#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MarkdownDB;
class PluginStore;
class QWidget;
struct PluginDefinition;

// The pages of the built-in plug-ins that draw their own data: each page's
// folder installs its maker at start-up. A maker not installed (yet) leaves
// its plug-in on the default result view.
struct BuiltinPageFactory {
    using ScopePath = std::optional<QString>;
    struct CardBoard {
        QStringList columns;
        QHash<QString, SemanticToken> columnColors;
    };

    std::function<std::unique_ptr<QWidget>(MarkdownDB&, const ScopePath&, Theme)> tasksPage;
    std::function<std::unique_ptr<QWidget>(MarkdownDB&, PluginStore&, const PluginDefinition&, const ScopePath&, Theme,
                                           const CardBoard&)>
        cardBoardPage;
    std::function<std::unique_ptr<QWidget>(MarkdownDB&, const ScopePath&, Theme)> boardFilesPage;
    std::function<std::unique_ptr<QWidget>()> recentPage;

    // Set on a page while it draws its own title row (Recent Notes always,
    // the board browser while a board is open): the host shows its toolbar
    // only above a page without one.
    static constexpr const char* ownTitleRowProperty = "ownsTitleRow";

    // The card board's columns and their colours.
    static CardBoard standardCardBoard();

    // The application's one set of makers.
    static BuiltinPageFactory& installed();
};
