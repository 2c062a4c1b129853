#include "EditorChangeTracker.h"

#include "MirelNotes/Renderer/QTextEditRenderTarget.h"

#include <QTextDocument>

#include <algorithm>

EditorChangeTracker::EditorChangeTracker(QTextEditRenderTarget& target, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_shadow(target.text())
{
    QTextDocument* document = target.edit()->document();
    // Connected after the render target, which brings its text up to date first.
    connect(document, &QTextDocument::contentsChange, this, &EditorChangeTracker::contentsChange);
    connect(document, &QTextDocument::contentsChanged, this, &EditorChangeTracker::contentsChanged);
}

void EditorChangeTracker::reset(const QString& text)
{
    m_shadow = text;
    m_pending = false;
}

void EditorChangeTracker::beginBatch()
{
    ++m_batchDepth;
}

std::optional<TextEditRecord> EditorChangeTracker::endBatch()
{
    if (--m_batchDepth > 0)
        return std::nullopt;
    m_batchDepth = 0;
    return take();
}

void EditorChangeTracker::endIgnoring()
{
    if (--m_ignoring > 0)
        return;
    m_ignoring = 0;
    reset(m_target.text());
}

// Everything before the lowest position and after the shortest tail any
// report names is untouched, so the comparison only reads the changed span.
void EditorChangeTracker::contentsChange(int position, int removed, int added)
{
    if (m_ignoring > 0 || m_target.adapter().isPushing())
        return;
    Q_UNUSED(removed);
    const qsizetype tail = std::max<qsizetype>(0, m_target.text().size() - position - added);
    if (!m_pending) {
        m_head = position;
        m_tail = tail;
    } else {
        m_head = std::min<qsizetype>(m_head, position);
        m_tail = std::min(m_tail, tail);
    }
    m_pending = true;
    if (onEditReported)
        onEditReported();
}

void EditorChangeTracker::contentsChanged()
{
    if (m_batchDepth > 0 || !m_pending)
        return;
    if (std::optional<TextEditRecord> record = take(); record && onChange)
        onChange(*record);
}

std::optional<TextEditRecord> EditorChangeTracker::take()
{
    if (!m_pending)
        return std::nullopt;
    m_pending = false;
    const QString& text = m_target.text();
    std::optional<TextEditRecord> record = TextEditRecords::smallestChange(m_shadow, text, m_head, m_tail);
    // The record turns the shadow into the text: sharing the text is that
    // result without copying a long note once more on every edit.
    if (record)
        m_shadow = text;
    return record;
}
