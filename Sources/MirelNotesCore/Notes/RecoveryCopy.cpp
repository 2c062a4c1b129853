#include "RecoveryCopy.h"

#include "SaveCycle.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A copy that could not be written is tried again after this long.
constexpr std::chrono::milliseconds recoveryWriteRetryDelay{1000};

} // namespace

RecoveryCopy::RecoveryCopy(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
    m_timer.setSingleShot(true);
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &RecoveryCopy::due);
}

QString RecoveryCopy::defaultFolder()
{
    return AppPaths::applicationDataFolder() + QStringLiteral("/Recovery");
}

QStringList RecoveryCopy::leftOver(const QString& folder)
{
    const QDir dir(folder.isEmpty() ? defaultFolder() : folder);
    QStringList paths;
    // Staged files of a write cut short are hidden: only whole copies count.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed))
        paths.append(entry.absoluteFilePath());
    return paths;
}

std::optional<QString> RecoveryCopy::leftOverNotice(const QString& folder)
{
    const QStringList copies = leftOver(folder);
    if (copies.isEmpty())
        return std::nullopt;
    return QStringLiteral("Text not saved when Mirel Notes last ended is kept in %1").arg(copies.join(QStringLiteral(", ")));
}

// A copy of another note stays where it is: it names that note, and its text
// may be in no other file.
void RecoveryCopy::follow(const QString& notePath, const QString& fileText, const NoteFileFormat& format)
{
    if (notePath != m_notePath)
        m_path.clear();
    m_notePath = notePath;
    m_format = format;
    m_text = fileText;
    m_fileText = fileText;
    m_unsaved.clear();
    m_timer.stop();
}

void RecoveryCopy::stop()
{
    m_notePath.clear();
    m_path.clear();
    m_unsaved.clear();
    m_timer.stop();
}

void RecoveryCopy::textChanged(const QString& text)
{
    m_text = text;
    if (m_notePath.isEmpty())
        return;
    if (text == m_fileText) {
        m_unsaved.clear();
        m_timer.stop();
        remove();
        return;
    }
    if (m_unsaved.isEmpty() || m_unsaved.constLast().text != text)
        m_unsaved.append({text, m_clock.elapsed()});
    arm();
}

// Texts up to the one the file holds are on disk; keys typed after it still
// count from when they were typed.
void RecoveryCopy::fileHolds(const QString& text)
{
    m_fileText = text;
    if (m_notePath.isEmpty())
        return;
    if (text == m_text) {
        m_unsaved.clear();
        m_timer.stop();
        remove();
        return;
    }
    const auto held = std::find_if(m_unsaved.crbegin(), m_unsaved.crend(), [&text](const Change& change) {
        return change.text == text;
    });
    if (held != m_unsaved.crend())
        m_unsaved.erase(m_unsaved.cbegin(), held.base());
    arm();
}

void RecoveryCopy::arm()
{
    if (m_unsaved.isEmpty()) {
        m_timer.stop();
        return;
    }
    const qint64 dueAt = m_unsaved.constFirst().at + qint64(m_delay.count());
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, dueAt - m_clock.elapsed())));
}

void RecoveryCopy::due()
{
    if (m_notePath.isEmpty() || m_text == m_fileText)
        return;
    write();
}

// The first copy of this run takes a free name: a copy left by an earlier
// run (or by another holder) is never written over.
void RecoveryCopy::write()
{
    const bool first = m_path.isEmpty();
    if (first) {
        QDir().mkpath(m_folder); // made by whoever writes there first
        m_path = freePath();
    }
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(m_path, NoteFileCodec::encode(m_text, m_format))) {
        AppLogger::log(QStringLiteral("Recovery copy not written: %1 — %2").arg(m_path, failure->reason), SaveCycle::savesCategory,
                       LogEntry::Level::error);
        if (first)
            m_path.clear();
        m_timer.start(recoveryWriteRetryDelay);
        return;
    }
    m_unsaved.clear();
    if (first)
        AppLogger::log(QStringLiteral("Unsaved text of %1 kept in %2").arg(QFileInfo(m_notePath).fileName(), m_path),
                       SaveCycle::savesCategory, LogEntry::Level::info);
}

void RecoveryCopy::remove()
{
    if (m_path.isEmpty())
        return;
    if (QFile::remove(m_path) || !QFileInfo::exists(m_path))
        m_path.clear();
}

QString RecoveryCopy::freePath() const
{
    const QFileInfo note(m_notePath);
    const QString suffix = note.suffix().isEmpty() ? QString() : u'.' + note.suffix();
    QString path = m_folder + u'/' + note.completeBaseName() + QStringLiteral(" (unsaved)") + suffix;
    for (int serial = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++serial)
        path = m_folder + u'/' + note.completeBaseName() + QStringLiteral(" (unsaved %1)").arg(serial) + suffix;
    return path;
}
