#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QString>

// A layout that uses every kind of node, and its documents, shared by the
// offscreen and the X11 tests of the component renderer.
namespace PluginComponentFixture {

inline ComponentNode everyKind()
{
    using namespace Component;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    TableConfig table{{{s("title"), std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt},
                       {s("status"), std::nullopt, TableConfig::TableColumnWidth::fixed(120), std::nullopt},
                       {s("due date"), s("When"), TableConfig::TableColumnWidth::flex(), std::nullopt}},
                      s("open")};
    BoardConfig board{{s("todo"), s("doing"), s("done")}, s("status"), std::nullopt, s("moveCard")};
    ListConfig list{NodeBox(HStack{{Text{s("{{title}}"), std::nullopt}, Spacer{}, BadgeRow{s("tags")}}}), false, std::nullopt};
    return VStack{{
        Heading{s("{{plugin_name}} overview"), 1},
        HStack{{Stat{s("Notes"), s("{{count}}")}, Stat{s("Done"), s("1")}, Spacer{}, Icon{s("star.fill"), SemanticToken::warning}}},
        Card{{Text{s("A card"), std::nullopt}, Text{s("Danger text"), SemanticToken::danger}, Badge{s("badge"), std::nullopt},
              Badge{s("ok"), SemanticToken::success}, Markdown{s("**not bold** {{count}}")}}},
        Tabs{{TabEntry{s("Table"), ComponentNode(Table{table})}, TabEntry{s("Board"), ComponentNode(Board{board})}, TabEntry{s("List"), ComponentNode(List{list})}}},
        SplitPane{ComponentNode(Text{s("left"), std::nullopt}), ComponentNode(Text{s("right"), std::nullopt})},
        Collapsible{s("More {{count}}"), ComponentNode(VStack{{Text{s("hidden at first"), std::nullopt}, Calendar{}, Gallery{}}})},
        HStack{{TextField{s("plugin_name"), std::nullopt}, Select{s("mode"), {s("a"), s("b")}},
                Checkbox{s("flag"), s("Flag")}, Toggle{s("flag"), std::nullopt}}},
        HStack{{MultiSelectInput{}, DatePicker{}, TagEditor{}, Stepper{}, Slider{}}},
        HStack{{Button{s("Add {{count}}"), s("add {{count}}"), std::nullopt},
                Menu{s("More"), {MenuItem{s("A"), s("actA")}, MenuItem{s("B"), s("actB")}, MenuItem{s("C"), s("actC")}}},
                Link{s("Website"), s("https://example.org")}, Link{s("Local"), s("file:///bin/sh")}}},
        Progress{s("50"), s("200")},
        Divider{},
        Conditional{s("count > 1"), ComponentNode(Text{s("many"), std::nullopt}), NodeBox(Text{s("few"), std::nullopt})},
        ForEach{s("names"), ComponentNode(Text{s("{{@index}}: {{this}}"), std::nullopt})},
        Webview{std::nullopt},
        Timeline{},
        Scroll{ComponentNode(Text{s("scrolled"), std::nullopt})},
        EmptyState{s("Nothing else"), s("tray")},
    }};
}

} // namespace PluginComponentFixture
