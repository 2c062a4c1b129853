#pragma once

#include <QHash>
#include <QPainterPath>
#include <QString>

#include <initializer_list>

// One symbol, drawn in a 16 × 16 box: outlines stroked at 1.5, solid parts filled.
struct SymbolGlyph {
    QPainterPath stroke;
    QPainterPath fill;
};

namespace SymbolGlyphs {

inline constexpr double box = 16;
inline constexpr double strokeWidth = 1.5;

// A path through the points, open.
QPainterPath polyline(std::initializer_list<QPointF> points);

// The parts drawn together, each as it stands. QPainterPath's own `+` is a
// union of filled areas: it drops open lines and outlines lying inside
// another part, so a glyph's parts are never added with it.
QPainterPath joined(std::initializer_list<QPainterPath> parts);

// The symbols of the shade's toolbar, its menu and its tab bar.
void addToolbarSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the editor's pop-up lists and floating toolbars.
void addEditorSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the editor pane: its placeholder and the find bar's replace buttons.
void addEditorPaneSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the preferences window: its tabs and the workspace rows.
void addPreferencesSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the navigator's preview pane: its diff toggle and new-tab button.
void addPreviewPaneSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the navigator's right sidebar: its outline and log tabs and the log's filter.
void addNavigatorSidebarSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the navigator's search and filter bars.
void addNavigatorBarSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of plug-in pages and of the built-in plug-ins' tabs.
void addPluginHostSymbols(QHash<QString, SymbolGlyph>& table);
// The symbols of the board file editor and its browser.
void addBoardEditorSymbols(QHash<QString, SymbolGlyph>& table);

} // namespace SymbolGlyphs
