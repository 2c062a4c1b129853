#include "MirelNotes/Renderer/QTextEditRenderTarget.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

QTextEditRenderTarget::QTextEditRenderTarget(QTextEdit* edit, const RendererReadOnlyProvider* provider)
    : QObject(edit)
    , m_edit(edit)
    , m_provider(provider)
    , m_adapter(edit->document(), m_store)
{
    QTextDocument* document = edit->document();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    connect(document, &QTextDocument::contentsChange, this, &QTextEditRenderTarget::followEdit);
}

void QTextEditRenderTarget::setText(const QString& text)
{
    QTextDocument* document = m_edit->document();
    const bool modified = document->isModified();
    m_loading = true;
    document->setPlainText(text);
    m_loading = false;
    m_text = text;
    ++m_textVersion;
    forgetStyles();
    document->setModified(modified);
}

// The document rebuilt its blocks and their layouts: the store no longer
// describes them, so the next pass styles everything.
void QTextEditRenderTarget::forgetStyles()
{
    m_store.reset(QString(), {});
    m_adapter.forgetDeferred();
}

void QTextEditRenderTarget::setInset(double horizontal, double top, double bottom)
{
    m_inset = horizontal;
    QTextFrameFormat format = m_edit->document()->rootFrame()->frameFormat();
    format.setLeftMargin(horizontal);
    format.setRightMargin(horizontal);
    format.setTopMargin(top);
    format.setBottomMargin(bottom);
    // The document reports the whole text as changed; no character is.
    m_loading = true;
    m_edit->document()->rootFrame()->setFrameFormat(format);
    m_loading = false;
}

// Restyling and loading change no character; an edit of the user changes the
// text at its range. Separators the document holds come back as LF, the
// application's line ending.
void QTextEditRenderTarget::followEdit(int position, int removed, int added)
{
    if (m_loading || m_adapter.isPushing())
        return;
    ++m_textVersion;
    m_lastEdit = {position, position + added};
    const int documentLength = m_edit->document()->characterCount() - 1;
    const qsizetype expected = m_text.size() - removed + added;
    if (position < 0 || position + removed > m_text.size() || expected != documentLength) {
        m_text = documentText(0, documentLength);
        forgetStyles();
        return;
    }
    m_text.replace(position, removed, documentText(position, added));
    m_adapter.followEdit(position, removed, added);
}

// A keystroke reads its few characters one by one; a paste or a reload the
// raw text once.
QString QTextEditRenderTarget::documentText(int position, int length) const
{
    const QTextDocument* document = m_edit->document();
    QString text;
    if (length <= 64) {
        text.reserve(length);
        for (int i = position; i < position + length; ++i)
            text.append(document->characterAt(i));
    } else {
        text = document->toRawText().mid(position, length);
    }
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

qsizetype QTextEditRenderTarget::caret() const
{
    return m_edit->textCursor().position();
}

double QTextEditRenderTarget::columnWidth() const
{
    return m_edit->viewport()->width() - 2 * m_inset;
}

std::optional<double> QTextEditRenderTarget::viewportHeight() const
{
    if (m_enclosing)
        return m_enclosing->viewport()->height();
    return m_edit->viewport()->height();
}

// The part of the view's own viewport that the enclosing viewport shows.
QRect QTextEditRenderTarget::visibleRect() const
{
    const QWidget* viewport = m_edit->viewport();
    if (!m_enclosing)
        return viewport->rect();
    const QWidget* outer = m_enclosing->viewport();
    const QPoint origin = viewport->mapFromGlobal(outer->mapToGlobal(QPoint(0, 0)));
    return QRect(origin, outer->size()).intersected(viewport->rect());
}

std::optional<TextRange> QTextEditRenderTarget::viewportRange() const
{
    const QRect visible = visibleRect();
    if (visible.isEmpty())
        return std::nullopt;
    const qsizetype start = m_edit->cursorForPosition(visible.topLeft()).position();
    const qsizetype end = m_edit->cursorForPosition(visible.bottomRight()).position();
    if (start >= end)
        return std::nullopt;
    return TextRange{start, end};
}

void QTextEditRenderTarget::renderWithinEdit(const std::function<void()>& render)
{
    m_withinEdit = true;
    render();
    m_withinEdit = false;
}

void QTextEditRenderTarget::pushStyles()
{
    if (m_withinEdit)
        m_adapter.pushWithinEdit(columnWidth(), m_lastEdit);
    else
        m_adapter.push(columnWidth());
}

void QTextEditRenderTarget::redisplay()
{
    m_edit->viewport()->update();
}
