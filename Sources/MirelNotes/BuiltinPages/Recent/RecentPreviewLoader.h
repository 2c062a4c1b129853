#pragma once

#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"

#include <QObject>
#include <QString>
#include <QUrl>

// Reads the selected note's text on the thread pool for the recent-notes
// preview. Only the latest request's text is delivered: a load still running
// when another note is chosen (or cancel() is called) is dropped.
class RecentPreviewLoader : public QObject {
    Q_OBJECT

public:
    explicit RecentPreviewLoader(RecentFileReader reader, QObject* parent = nullptr);

    void load(const QUrl& url);
    void cancel();

signals:
    // An unreadable file gives the empty text.
    void loaded(const QUrl& url, const QString& text);

private:
    RecentFileReader m_reader;
    quint64 m_generation = 0;
};
