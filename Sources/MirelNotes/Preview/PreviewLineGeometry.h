#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PreviewBackendView;
class QAbstractScrollArea;
class QObject;

// Where a preview's lines stand on screen, for what is drawn beside the text
// (a gutter of line numbers and change marks) and for scrolling a line into
// place. Every back end answers it in the note's own character offsets and
// line feeds, whatever part of the note it has laid out. The back end is
// held weakly: once it is gone every answer is empty.
class PreviewLineGeometry {
public:
    // One visual line: its top and height in viewport coordinates, and its
    // characters (a paragraph's separator not included).
    struct Fragment {
        double top = 0;
        double height = 0;
        TextRange range;
    };

    virtual ~PreviewLineGeometry() = default;

    // The geometry of a back end's text; none without a back end.
    static std::unique_ptr<PreviewLineGeometry> of(PreviewBackendView* backend);

    // The scroll area the text scrolls in; a gutter stands at the left of its
    // viewport. Null once the back end is gone.
    virtual QAbstractScrollArea* view() const = 0;
    // The note's text as the owner gave it (carriage returns and paragraph
    // separators as they are; the layout's positions are the same).
    virtual QString text() const = 0;
    // The first character of the first line meeting the viewport.
    std::optional<qsizetype> firstVisibleCharacter() const;
    // The visual lines meeting the viewport, in order. Only those lines are
    // looked at, so a paragraph far longer than the screen costs its visible
    // part.
    virtual std::vector<Fragment> visibleFragments() const = 0;
    // The middle of the line holding `offset`, in document coordinates (0 at
    // the top of the text's scroll range); an estimate where the back end has
    // not laid that line out.
    virtual std::optional<double> lineMiddle(qsizetype offset) const = 0;
    double viewportHeight() const;
    double scrollOffset() const;
    // Scrolls so that document y `y` is at the viewport's top (clamped to the
    // scroll range).
    void scrollTo(double y);
    // Brings the line holding `offset` to the middle of the viewport, or as
    // near as the ends of the text allow.
    virtual void centreOnOffset(qsizetype offset);
    // The room left of the text, where a gutter stands.
    virtual int leftMargin() const = 0;
    virtual void setLeftMargin(int width) = 0;
    // Calls `moved` whenever the lines move on screen without the scroll bar
    // moving (a relayout, a restyle, a new window of lines), while `receiver`
    // lives.
    virtual void watchLayout(QObject* receiver, std::function<void()> moved) const = 0;

protected:
    // Centres a known line middle.
    void centreOnMiddle(double middle);
};
