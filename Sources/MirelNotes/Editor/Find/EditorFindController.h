#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QObject>

#include <optional>
#include <vector>

class AppState;
class EditorTextView;

// The find and replace of one editor: searches the text for the shared
// query, tints the matches, steps through them and replaces them. The query,
// the replacement, the bar's visibility and the counter live in AppState.
//
// Only the shade pane's editor has one, so the find bar never searches or
// rewrites another note. It owns the view's find hooks (Ctrl+G, the prefill of
// Ctrl+F, Escape's clearing, the refresh after each change) and lives as a
// child of the view.
//
// Count and stepping use every match; only the matches on screen become
// extra selections (rebuilt on scroll and resize), so a note with thousands
// of matches costs a handful per keystroke.
class EditorFindController : public QObject {
    Q_OBJECT

public:
    EditorFindController(EditorTextView& view, AppState& state);
    ~EditorFindController() override;

    // Searches again, tints the matches and selects the current one: the first
    // at or after the selection, else the first.
    void performFind();
    // After an edit: searches again and tints, leaving the caret where the
    // edit put it (selecting a match there would let the next keystroke type
    // over it).
    void refreshAfterEdit();
    void findNextMatch();
    void findPreviousMatch();
    void replaceCurrent();
    void replaceAllMatches();
    // Selects and reveals match `index` of the last search and publishes its number.
    void focusMatch(qsizetype index);
    void clearFindHighlights();
    // A non-empty selection becomes the query.
    void prefillFromSelection();

    const std::vector<TextRange>& matches() const { return m_matches; }
    qsizetype currentIndex() const { return m_current; }

    // The tint of every match and, stronger, of the current one.
    static constexpr double matchAlpha = 0.3;
    static constexpr double currentMatchAlpha = 0.7;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `from`: where the current match is looked for; the selection's start when none.
    void search(bool select, std::optional<qsizetype> from = std::nullopt);
    void step(bool forward);
    // Tints the matches that meet the visible part of the text.
    void highlightVisible();
    TextRange visibleRange() const;

    EditorTextView& m_view;
    AppState& m_state;
    std::vector<TextRange> m_matches;
    qsizetype m_current = 0;
    bool m_tinted = false;
};
