/*
 * Turns the state and signals of one followed document into a single notice. The two failures are
 * not stored here but read from the document whenever kind or text is called, while merges and
 * conflicts arrive as signals and overwrite one stored event. A failure hides that event without
 * clearing it, so the event shows again once the failure is gone.
 */
#include "SharedDocumentNotice.h"

#include "ExternalChangeCheck.h"

#include <QFileInfo>

SharedDocumentNotice::SharedDocumentNotice(QObject* parent) : QObject(parent) {}

void SharedDocumentNotice::follow(const std::shared_ptr<SharedDocument>& document)
{
    // Otherwise the document followed before would go on changing this notice, and following the
    // same one again would connect it twice.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document.get();
    // The document keeps a pending conflict as state, so it is picked up here; a merge or a kept
    // copy announced before this call is not.
    m_event = document && document->isConflictPending() ? Kind::conflictPending : Kind::none;
    m_keptIn.clear();
    if (document) {
        SharedDocument* followed = document.get();
        connect(followed, &SharedDocument::readFailureChanged, this, &SharedDocumentNotice::changed);
        connect(followed, &SharedDocument::saveFailureChanged, this, &SharedDocumentNotice::changed);
        connect(followed, &SharedDocument::outsideTextMerged, this, [this] { setEvent(Kind::merged); });
        connect(followed, &SharedDocument::conflictKept, this,
                [this](const QString& keptIn) { setEvent(Kind::conflictKept, keptIn); });
        connect(followed, &SharedDocument::conflictPendingChanged, this, [this](bool pending) {
            // The end of the pending state must not wipe a kept copy or a merge announced before
            // it.
            if (pending)
                setEvent(Kind::conflictPending);
            else if (m_event == Kind::conflictPending)
                setEvent(Kind::none);
        });
    }
    emit changed();
}

SharedDocumentNotice::Kind SharedDocumentNotice::kind() const
{
    if (m_document && m_document->readFailure())
        return Kind::readFailure;
    if (m_document && m_document->saveFailure())
        return Kind::saveFailure;
    return m_event;
}

QString SharedDocumentNotice::text() const
{
    switch (kind()) {
    case Kind::none:
        return {};
    case Kind::readFailure:
        // No null check is needed: kind gives a failure only while the document exists and has
        // one.
        return QStringLiteral("Cannot open %1 — %2").arg(fileName(), *m_document->readFailure());
    case Kind::saveFailure:
        return ExternalChangeCheck::saveFailedNotice(fileName(), *m_document->saveFailure());
    case Kind::conflictPending:
        return ExternalChangeCheck::conflictPendingNotice;
    case Kind::conflictKept:
        return ExternalChangeCheck::conflictKeptNotice + u'\n'
               + (m_keptIn.isEmpty() ? QStringLiteral("Your text could not be kept in a copy")
                                     : QStringLiteral("Your text is kept in %1").arg(QFileInfo(m_keptIn).fileName()));
    case Kind::merged:
        return ExternalChangeCheck::mergedNotice;
    }
    return {};
}

void SharedDocumentNotice::dismiss()
{
    if (m_event != Kind::conflictPending)
        setEvent(Kind::none);
}

void SharedDocumentNotice::setEvent(Kind event, const QString& keptIn)
{
    m_event = event;
    m_keptIn = keptIn;
    emit changed();
}

QString SharedDocumentNotice::fileName() const
{
    return m_document ? m_document->url().fileName() : QString();
}
