#pragma once

#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/QtTextAdapter.h"
#include "MirelNotes/Renderer/RenderTarget.h"

#include <QObject>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextEdit>

#include <functional>

// A QTextEdit as a render target. Attach it before the text is loaded (a
// highlighter attached to a loaded megabyte lays everything out twice) and
// load through setText: the document's own undo is switched off for good,
// because paragraph styles are edits. The target keeps the note's text
// itself: the document turns LF, CR and U+2029 alike into block separators,
// one position each, so positions equal the text's offsets but its raw text
// cannot tell them apart.
class QTextEditRenderTarget : public QObject, public RenderTarget {
    Q_OBJECT

public:
    explicit QTextEditRenderTarget(QTextEdit* edit, const RendererReadOnlyProvider* provider = nullptr);

    // Loads text into the document, keeping the modified flag as it was.
    void setText(const QString& text);
    // The text inset: root-frame margins, the document margin at 0.
    void setInset(double horizontal, double top, double bottom);

    QString text() const override { return m_text; }
    qsizetype caret() const override;
    double columnWidth() const override;
    const RendererReadOnlyProvider* readOnlyProvider() const override { return m_provider; }
    std::optional<double> viewportHeight() const override;
    std::optional<TextRange> viewportRange() const override;
    StyleStore& store() override { return m_store; }
    QObject* handle() override { return m_edit; }
    void pushStyles() override;
    void redisplay() override;

    // A view placed inside another scroll area, not scrolling itself, reports
    // that area's viewport: its height, and the characters seen through it.
    void setEnclosingScrollArea(QAbstractScrollArea* area) { m_enclosing = area; }

    QTextEdit* edit() const { return m_edit; }
    const QtTextAdapter& adapter() const { return m_adapter; }
    // Counts the texts the target has held: a load or an edit adds one.
    quint64 textVersion() const { return m_textVersion; }
    // Runs a render from inside the document's report of an edit (its
    // contentsChange): the push joins the layout pass that follows the edit.
    void renderWithinEdit(const std::function<void()>& render);

private:
    void followEdit(int position, int removed, int added);
    QRect visibleRect() const;
    void forgetStyles();
    QString documentText(int position, int length) const;

    QPointer<QTextEdit> m_edit;
    QPointer<QAbstractScrollArea> m_enclosing;
    const RendererReadOnlyProvider* m_provider;
    StyleStore m_store;
    QtTextAdapter m_adapter;
    QString m_text;
    double m_inset = 0;
    bool m_loading = false;
    bool m_withinEdit = false;
    TextRange m_lastEdit;
    quint64 m_textVersion = 0;
};
