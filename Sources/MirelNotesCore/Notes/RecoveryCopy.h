#pragma once

#include "NoteFileCodec.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

// The recovery copy of one holder's unsaved text (the note store's session,
// a sticky note's binding): nothing typed lives only in memory for long,
// whatever keeps it from the note's file (a save waiting for its delay or
// held back by another program's writes, a file that never settles, a
// conflict waiting for the user, a failed save). A text not in the file
// `delay` after it was typed is written to "<note> (unsaved).md" in the
// application's data folder, and the copy follows the newest text while it
// stays unsaved; the copy goes away once the file holds the text. A copy
// still there at the next start (the program was killed) is told by
// `leftOver`. GUI thread.
//
// The delay is a little longer than a save's, so that a save that reaches
// the file in time makes no copy at all.
class RecoveryCopy : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{600};

    // `folder` holds the copies; empty for "Recovery" in the application's data folder.
    explicit RecoveryCopy(QString folder = {}, QObject* parent = nullptr);
    // The copy stays: its text is in no other file.
    ~RecoveryCopy() override = default;

    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    // The note whose text is followed, and the text its file holds now. A
    // copy of the note followed until now stays where it is.
    void follow(const QString& notePath, const QString& fileText, const NoteFileFormat& format);
    // Stops following (the note is closed, or another holder saves it); any
    // copy stays.
    void stop();
    // The holder's text now.
    void textChanged(const QString& text);
    // The note's file holds `text` now.
    void fileHolds(const QString& text);

    // The copy this holder wrote and still owns; empty for none.
    const QString& path() const { return m_path; }

    static QString defaultFolder();
    // The copies in `folder` (empty: the default one) that a run before left.
    static QStringList leftOver(const QString& folder = {});
    // What the user is told at start about those copies, naming each; none
    // without any.
    static std::optional<QString> leftOverNotice(const QString& folder = {});

private:
    struct Change {
        QString text;
        qint64 at = 0; // on m_clock
    };

    void arm();
    void due();
    void write();
    void remove();
    QString freePath() const;

    QString m_folder;
    std::chrono::milliseconds m_delay = defaultDelay;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QString m_notePath;
    NoteFileFormat m_format;
    QString m_text;
    QString m_fileText;
    // Each text not yet in the file or the copy, oldest first.
    QList<Change> m_unsaved;
    QString m_path;
};
