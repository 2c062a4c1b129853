#pragma once

#include "MirelNotes/Editor/TextEditRecord.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTextEditRenderTarget;

// Turns the document's contentsChange reports into the edits a user made,
// each as its smallest replacement against a shadow copy of the text (which
// gives the removed characters to the undo history). The renderer's pushes
// and replacements the view makes while `ignoring` are not edits. A change
// whose text compares equal is none.
//
// Reports are gathered while a batch is open (a key press, a paste, a drop,
// an editing step) and come out as one record at its end; outside a batch
// each finished document edit is told through `onChange`.
class EditorChangeTracker : public QObject {
    Q_OBJECT

public:
    explicit EditorChangeTracker(QTextEditRenderTarget& target, QObject* parent = nullptr);

    // The text the next change is measured against.
    void reset(const QString& text);
    const QString& shadow() const { return m_shadow; }

    void beginBatch();
    // The batch's change, or none (also for an inner batch, whose changes
    // wait for the outermost end).
    std::optional<TextEditRecord> endBatch();
    bool hasPendingChange() const { return m_pending; }

    // Replacements made meanwhile are the view's own; the shadow takes the
    // resulting text at the end.
    void beginIgnoring() { ++m_ignoring; }
    void endIgnoring();

    std::function<void(const TextEditRecord&)> onChange;
    // Told of each document edit of the user as the document reports it,
    // before the document lays the edit out.
    std::function<void()> onEditReported;

private:
    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    std::optional<TextEditRecord> take();

    QTextEditRenderTarget& m_target;
    QString m_shadow;
    int m_batchDepth = 0;
    int m_ignoring = 0;
    bool m_pending = false;
    qsizetype m_head = 0;
    qsizetype m_tail = 0;
};
