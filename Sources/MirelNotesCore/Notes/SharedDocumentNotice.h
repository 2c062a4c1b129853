#pragma once

#include "SharedDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

// The line a view that only shows a note (it neither saves, watches nor
// merges the file) tells of it, read from the note's shared document: why the
// file cannot be read, why its last save failed, a conflict waiting in the
// shade, a conflict settled with a copy of the local text, a clean merge.
// The two failures hold while they last; of the rest only the latest is told.
// Holds the document weakly. GUI thread only.
class SharedDocumentNotice : public QObject {
    Q_OBJECT

public:
    enum class Kind {
        none,
        readFailure,
        saveFailure,
        conflictPending,
        conflictKept,
        merged,
    };
    Q_ENUM(Kind)

    explicit SharedDocumentNotice(QObject* parent = nullptr);

    // Tells from now on of this document (none: of nothing).
    void follow(const std::shared_ptr<SharedDocument>& document);

    // Empty for none.
    QString text() const;
    Kind kind() const;
    // The view answered a conflict or a merge: it goes. Failures stay.
    void dismiss();

signals:
    void changed();

private:
    void setEvent(Kind event, const QString& keptIn = {});
    QString fileName() const;

    QPointer<SharedDocument> m_document;
    Kind m_event = Kind::none;
    QString m_keptIn;
};
