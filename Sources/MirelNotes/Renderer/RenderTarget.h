#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QObject>
#include <QString>

#include <optional>

class StyleStore;

// How a text view tells the renderer that it is read-only: such a view gets a
// viewport-first pass when its text changes. A view without one is editable
// with heading scale 1.
class RendererReadOnlyProvider {
public:
    virtual ~RendererReadOnlyProvider() = default;
    virtual bool isReadOnly() const = 0;
    virtual double headingScaleFactor() const = 0;
};

// What the renderer styles: a view's text and caret, its geometry, the store
// of attribute runs the view draws from, and the object that names the view
// (the sender of rendererDidRender and the weak handle a background pass
// holds). Implemented over a QTextEdit and, in tests, without a widget.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    virtual QString text() const = 0;
    virtual qsizetype caret() const = 0;
    // The width of the view's bounds less twice its horizontal text inset.
    virtual double columnWidth() const = 0;
    virtual const RendererReadOnlyProvider* readOnlyProvider() const = 0;
    // The height of the visible area of the enclosing scroll view; none without one.
    virtual std::optional<double> viewportHeight() const = 0;
    // The characters the viewport shows; none without a scroll view or layout.
    virtual std::optional<TextRange> viewportRange() const = 0;

    virtual StyleStore& store() = 0;
    virtual QObject* handle() = 0;
    // Hands the store's changed ranges to the view.
    virtual void pushStyles() = 0;
    // Asks the view to repaint everything.
    virtual void redisplay() = 0;
};
