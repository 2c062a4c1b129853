#pragma once

// A render target without a view, 900 × 700: what the renderer's passes cost
// before anything reaches Qt's layouts. The styles pushed are dropped.
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class HeadlessTarget : public QObject, public RenderTarget {
public:
    explicit HeadlessTarget(QString text = {})
        : content(std::move(text))
    {
    }

    QString content;
    qsizetype caretAt = 0;
    StyleStore styles;

    QString text() const override { return content; }
    qsizetype caret() const override { return caretAt; }
    double columnWidth() const override { return 900; }
    const RendererReadOnlyProvider* readOnlyProvider() const override { return nullptr; }
    std::optional<double> viewportHeight() const override { return 700; }
    std::optional<TextRange> viewportRange() const override { return std::nullopt; }
    StyleStore& store() override { return styles; }
    QObject* handle() override { return this; }
    void pushStyles() override { styles.takeDirtyRanges(); }
    void redisplay() override {}

    // Types one character at `at`, the caret after it.
    void type(qsizetype at)
    {
        content.insert(at, u'x');
        caretAt = at + 1;
    }
};
