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

// The makers of the built-in plug-ins' pages that draw their own data. Those
// pages stand a floor above the host, so the assembly fills in their makers
// and hands them down in the page context; a plug-in whose maker is not given
// shows the default result view.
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
};
