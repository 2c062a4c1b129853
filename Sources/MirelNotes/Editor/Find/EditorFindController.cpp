/*
 * Finds the query in an editor's text, tints the matches in view and moves the selection between
 * them. A search stores the matches and the current index, and stepping, tinting and replacing
 * work from that list until another search rebuilds it or a clear empties it. The query, the
 * replacement text and the match counter live in AppState, and the view reaches this code through
 * the hooks set in the constructor.
 */
#include "EditorFindController.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Editing/FindReplace.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

constexpr double toastSeconds = 3.0;

int clampedCount(size_t count)
{
    return int(std::min<size_t>(count, size_t(std::numeric_limits<int>::max())));
}

// The cursor only marks the match: anchored at its start and moved to its end, it changes neither
// the text nor the user's own caret.
QTextEdit::ExtraSelection tint(QTextDocument* document, const TextRange& match, double alpha)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(int(match.start));
    selection.cursor.setPosition(int(match.end), QTextCursor::KeepAnchor);
    selection.format.setBackground(ShadeStyle::color(SystemColors::yellow(), alpha));
    return selection;
}

} // namespace

EditorFindController::EditorFindController(EditorTextView& view, AppState& state)
    : QObject(&view)
    , m_view(view)
    , m_state(state)
{
    m_view.onFindStep = [this](bool forward) { step(forward); };
    m_view.onPrefillFind = [this] { prefillFromSelection(); };
    m_view.onClearFindHighlights = [this] { clearFindHighlights(); };
    m_view.afterTextChange = [this] { refreshAfterEdit(); };
    // Matches away from the viewport have no tint, so a scroll must build the tints again for the
    // text it brings into view.
    connect(m_view.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_tinted)
            highlightVisible();
    });
    m_view.viewport()->installEventFilter(this);
}

EditorFindController::~EditorFindController()
{
    m_view.onFindStep = nullptr;
    m_view.onPrefillFind = nullptr;
    m_view.onClearFindHighlights = nullptr;
    m_view.afterTextChange = nullptr;
}

bool EditorFindController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_tinted)
        highlightVisible();
    return QObject::eventFilter(watched, event);
}

void EditorFindController::performFind()
{
    search(true);
}

// Passing false keeps the selection where the user is typing; a search that selected would carry
// the caret off to a match after an edit.
void EditorFindController::refreshAfterEdit()
{
    if (m_state.showFindBar() || m_tinted || !m_matches.empty())
        search(false);
}

// The optional position replaces the selection's position as the place from which the current
// match is chosen. With the find bar closed, the call only clears what an earlier search left.
void EditorFindController::search(bool select, std::optional<qsizetype> from)
{
    if (!m_state.showFindBar()) {
        clearFindHighlights();
        return;
    }
    m_matches = FindReplace::findMatches(m_view.text(), m_state.findQuery());
    m_state.setFindMatchCount(clampedCount(m_matches.size()));
    if (m_matches.empty()) {
        m_state.setFindCurrentIndex(0);
        clearFindHighlights();
        return;
    }
    m_current = FindReplace::currentMatchIndex(m_matches, from.value_or(m_view.selection().position));
    highlightVisible();
    // The stored index counts from 0 and the shown one from 1, with 0 shown for no match: index 2
    // reads as 3.
    if (select)
        focusMatch(m_current);
    else
        m_state.setFindCurrentIndex(int(m_current + 1));
}

void EditorFindController::findNextMatch()
{
    step(true);
}

void EditorFindController::findPreviousMatch()
{
    step(false);
}

// Steps through the last search's matches without searching again.
void EditorFindController::step(bool forward)
{
    if (m_matches.empty())
        return;
    const qsizetype count = qsizetype(m_matches.size());
    m_current = forward ? FindReplace::nextMatchIndex(m_current, count)
                        : FindReplace::previousMatchIndex(m_current, count);
    highlightVisible();
    focusMatch(m_current);
}

void EditorFindController::focusMatch(qsizetype index)
{
    const std::optional<TextSelection> selection = FindReplace::matchSelection(m_view.text(), m_matches, index);
    if (!selection)
        return;
    m_view.setSelection(*selection);
    m_view.ensureCursorVisible();
    m_state.setFindCurrentIndex(int(index + 1));
}

// The search goes on after the replacement, so a replacement that contains
// the query is not taken for the next match.
void EditorFindController::replaceCurrent()
{
    if (m_matches.empty() || m_current >= qsizetype(m_matches.size()))
        return;
    const std::optional<EditStep> change = FindReplace::replaceCurrent(
        m_view.text(), m_matches, m_current, m_state.findQuery(), m_state.replaceQuery());
    if (!change) {
        search(true); // the text changed under the last search
        return;
    }
    m_view.applyStep(change);
    search(true, m_view.selection().end());
}

void EditorFindController::replaceAllMatches()
{
    if (m_matches.empty())
        return;
    const std::optional<FindReplace::ReplaceAllResult> result = FindReplace::replaceAllMatches(
        m_view.text(), m_state.findQuery(), m_state.replaceQuery(), m_view.selection().position);
    if (!result) {
        search(true);
        return;
    }
    const bool applied = m_view.applyStep(result->step);
    // Selects nothing, so the caret stays where the step put it and the scroll below follows it
    // there.
    search(false);
    m_view.ensureCursorVisible();
    if (applied)
        m_state.toast(FindReplace::replacementMessage(result->replacedCount), toastSeconds);
}

void EditorFindController::clearFindHighlights()
{
    if (m_tinted)
        m_view.setFindHighlights({});
    // Also stops the scroll and resize handlers from tinting. m_current may keep its old value,
    // since stepping and replacing check for an empty list first.
    m_tinted = false;
    m_matches.clear();
    m_state.setFindMatchCount(0);
    m_state.setFindCurrentIndex(0);
}

void EditorFindController::prefillFromSelection()
{
    const TextSelection selection = m_view.selection();
    if (selection.isEmpty() || !selection.isValid())
        return;
    m_state.setFindQuery(m_view.text().mid(selection.position, selection.length));
    NotificationCenter::defaultCenter().post(Notifications::findQueryChanged);
}

void EditorFindController::highlightVisible()
{
    const TextRange visible = visibleRange();
    // The binary search needs the matches in ascending order. For a range of 1000 to 3000, a match
    // ending at 999 is skipped, one ending at 1000 is tinted, and the loop stops at the first that
    // starts after 3000.
    const auto first = std::partition_point(m_matches.begin(), m_matches.end(),
                                            [&visible](const TextRange& m) { return m.end < visible.start; });
    QList<QTextEdit::ExtraSelection> tints;
    for (auto match = first; match != m_matches.end() && match->start <= visible.end; ++match) {
        const bool current = match - m_matches.begin() == m_current;
        tints.append(tint(m_view.document(), *match, current ? currentMatchAlpha : matchAlpha));
    }
    m_view.setFindHighlights(tints);
    // Set even when no match lies in the range, so a later scroll can still bring tints in.
    m_tinted = true;
}

// The text between the viewport's corners, a line's worth wider on each side.
TextRange EditorFindController::visibleRange() const
{
    const QRect area = m_view.viewport()->rect();
    const qsizetype top = m_view.cursorForPosition(area.topLeft()).position();
    const qsizetype bottom = m_view.cursorForPosition(area.bottomRight()).position();
    constexpr qsizetype slack = 256;
    // Corners at 100 and 900 give 0 to 1156. The end may pass the end of the text, as it is only
    // compared with match starts.
    return {std::max<qsizetype>(0, top - slack), bottom + slack};
}
