#include "NoteSearch.h"

#include "FolderWalker.h"
#include "NoteFileCodec.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace {

// Full Unicode lower-casing. QString::toLower looks every character up in the
// Unicode tables, which made it most of a search's time over mostly ASCII notes;
// ASCII is lowered here and only the runs between ASCII characters go to Qt.
QString lowered(const QString& text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            result.append(QChar(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c));
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && text.at(end).unicode() >= 0x80)
            ++end;
        result.append(QStringView(text).sliced(i, end - i).toString().toLower());
        i = end;
    }
    return result;
}

// Lower-cased, then composed, so that a decomposed "é" in a note matches a typed one.
QString folded(const QString& text)
{
    return lowered(text).normalized(QString::NormalizationForm_C);
}

bool isNote(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && fileName.sliced(dot + 1).toLower() == u"md";
}

bool matches(const FolderWalker::Entry& entry, const QString& name, const QString& foldedQuery)
{
    if (folded(name).contains(foldedQuery))
        return true; // found by name: the file is not read
    const NoteFileReadResult read = NoteFileCodec::read(entry.path);
    return read.note && folded(read.note->text).contains(foldedQuery);
}

QStringList foldersToSearch(const std::optional<QString>& rootPath, const QString& vaultPath,
                            const QList<TreeSection>& sections)
{
    if (rootPath)
        return {*rootPath};
    QStringList roots;
    for (const TreeSection& section : sections)
        roots.append(section.config.rootPath);
    return roots.isEmpty() ? QStringList{vaultPath} : roots;
}

} // namespace

NoteSearch::NoteSearch(Publish publish, std::chrono::milliseconds debounce)
    : m_publish(std::move(publish))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, &NoteSearch::runPending);
}

QString NoteSearch::trimmedQuery(const QString& query)
{
    const TextClusters clusters(query);
    return clusters.string(clusters.trimmed(TextRange{0, clusters.size()}));
}

void NoteSearch::search(const QString& query, const std::optional<QString>& rootPath, const QString& vaultPath,
                        const QList<TreeSection>& sections)
{
    m_debounce.stop();
    m_currentLive = false;
    const QString trimmed = trimmedQuery(query);
    if (trimmed.isEmpty()) {
        m_publish(QList<FileNode>(), false);
        return;
    }
    m_publish(std::nullopt, true);
    m_query = trimmed;
    m_folders = foldersToSearch(rootPath, vaultPath, sections);
    m_currentLive = true;
    m_debounce.start();
}

void NoteSearch::runPending()
{
    QPointer<NoteSearch> guard(this);
    QThreadPool::globalInstance()->start([guard, query = m_query, folders = m_folders] {
        QList<FileNode> results = searchFolders(query, folders);
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, results = std::move(results)] {
                if (guard)
                    guard->deliver(results);
            },
            Qt::QueuedConnection);
    });
}

void NoteSearch::deliver(const QList<FileNode>& results)
{
    if (m_currentLive)
        m_publish(results, false);
}

QList<FileNode> NoteSearch::searchFolders(const QString& query, const QStringList& folderPaths)
{
    QList<FileNode> joined;
    QSet<QUrl> seen;
    for (const QString& folder : folderPaths) {
        for (FileNode& node : performSearch(query, folder)) {
            if (!seen.contains(node.url)) {
                seen.insert(node.url);
                joined.append(std::move(node));
            }
        }
    }
    return joined;
}

QList<FileNode> NoteSearch::performSearch(const QString& query, const QString& folderPath)
{
    const QString foldedQuery = folded(query);
    QList<FileNode> found;
    FolderWalker::forEach(folderPath, FolderWalker::Dates::read, [&](const FolderWalker::Entry& entry) {
        if (entry.isDirectory || !isNote(entry.name))
            return true;
        const QString name = entry.name.left(entry.name.lastIndexOf(u'.'));
        if (matches(entry, name, foldedQuery))
            found.append(FileNode{fileUrl(entry.path), name, false, {},
                                  entry.modifiedAt.value_or(QDateTime::currentDateTime())});
        return true;
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const FileNode& a, const FileNode& b) { return a.modifiedAt > b.modifiedAt; });
    return found;
}
