#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PreviewBackendView;
class PreviewTextView;
class TextKit1PreviewView;

// Where a preview's lines stand on screen, for what is drawn beside the text
// (a gutter of line numbers and change marks) and for scrolling a line into
// place. Only the whole-text back end lays the note out in one document; the
// others keep no such layout and give no geometry. The view is held weakly:
// once it is gone every answer is empty.
class PreviewLineGeometry {
public:
    // One visual line: its top and height in viewport coordinates, and its
    // characters (a paragraph's separator not included).
    struct Fragment {
        double top = 0;
        double height = 0;
        TextRange range;
    };

    explicit PreviewLineGeometry(TextKit1PreviewView& backend);

    // The geometry of a back end's text; none for a back end without one
    // document of the whole note.
    static std::unique_ptr<PreviewLineGeometry> of(PreviewBackendView* backend);

    PreviewTextView* view() const;
    // The note's text as the owner gave it (carriage returns and paragraph
    // separators as they are; the layout's positions are the same).
    QString text() const;
    // The first character of the first line meeting the viewport.
    std::optional<qsizetype> firstVisibleCharacter() const;
    // The visual lines meeting the viewport, in order. Only those lines are
    // looked at, so a paragraph far longer than the screen costs its visible
    // part.
    std::vector<Fragment> visibleFragments() const;
    // The middle of the line holding `offset`, in document coordinates (0 at
    // the top of the text's scroll range).
    std::optional<double> lineMiddle(qsizetype offset) const;
    double viewportHeight() const;
    // Scrolls so that document y `y` is at the viewport's top (clamped to the
    // scroll range).
    void scrollTo(double y);
    // Brings the line holding `offset` to the middle of the viewport, or as
    // near as the top of the text allows.
    void centreOnOffset(qsizetype offset);
    // The room left of the viewport, where a gutter stands.
    int leftMargin() const;
    void setLeftMargin(int width);

private:
    std::optional<TextRange> visibleCharacters() const;
    double scrollOffset() const;

    QPointer<TextKit1PreviewView> m_backend;
    QPointer<PreviewTextView> m_view;
};
