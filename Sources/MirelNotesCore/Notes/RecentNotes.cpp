#include "RecentNotes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace RecentNotes {

namespace {

// The section roots as path prefixes, cleaned once rather than at every file.
// A tree entry that lost its folder lists no file: as "/" it would take
// every note of the vault from the list.
QStringList sectionPrefixes(const QList<TreeSection>& sections)
{
    QStringList prefixes;
    prefixes.reserve(sections.size());
    for (const TreeSection& section : sections) {
        if (!section.config.rootPath.isEmpty())
            prefixes.append(QDir::cleanPath(section.config.rootPath) + u'/');
    }
    return prefixes;
}

bool isUnderSectionRoot(const QString& path, const QStringList& sectionRoots)
{
    return std::any_of(sectionRoots.cbegin(), sectionRoots.cend(),
                       [&path](const QString& root) { return path.startsWith(root); });
}

// One key per file whichever source lists it: its path under its source's
// root with the root's links resolved, so that nested trees, the same folder
// configured twice or a tree whose root links into another list a file once.
class FileKeys {
public:
    explicit FileKeys(const std::optional<FileTreeConfig>& tree)
        : m_root(tree ? QDir::cleanPath(tree->rootPath) : QString())
        , m_rootFolder(m_root + u'/')
        , m_canonicalRoot(tree ? QFileInfo(m_root).canonicalFilePath() : QString())
    {
    }

    // The path itself where the root has no link to resolve.
    QString key(const QString& path) const
    {
        if (m_canonicalRoot.isEmpty() || m_canonicalRoot == m_root || !path.startsWith(m_rootFolder))
            return path;
        return m_canonicalRoot + path.sliced(m_root.size());
    }

private:
    QString m_root;
    QString m_rootFolder; // the root with its separator, for the prefix test
    QString m_canonicalRoot;
};

// A file the list may show, before it is made a row: a vault of tens of
// thousands of notes lists only the newest few thousand, so only those
// become rows.
struct Candidate {
    const FileNode* file;
    qsizetype source; // the vault's tree (0) or a section (its index + 1)
    int group;
};

// Gathers the listable files of one source, in its tree order.
class CandidateWalk {
public:
    CandidateWalk(QList<Candidate>& candidates, QSet<QString>& listed, const Sources& sources,
                  const QStringList& sectionRoots, std::optional<int> scope)
        : m_candidates(candidates)
        , m_listed(listed)
        , m_sources(sources)
        , m_sectionRoots(sectionRoots)
        , m_scope(scope)
    {
    }

    // The vault's files that a section lists are left to the section, which
    // carries the tree they belong to. The last source walked only looks its
    // keys up: no later source can list them again, and one source lists a
    // key once, so the keys of the largest source (the vault's section, in a
    // vault of tens of thousands of notes) are never all held at once.
    void walk(const QList<FileNode>& nodes, qsizetype source, const std::optional<FileTreeConfig>& treeConfig,
              bool lastSource)
    {
        const FileKeys keys(treeConfig);
        m_keepKeys = !lastSource;
        visit(nodes, source, treeConfig, keys);
    }

private:
    void visit(const QList<FileNode>& nodes, qsizetype source, const std::optional<FileTreeConfig>& treeConfig,
               const FileKeys& keys)
    {
        for (const FileNode& file : nodes) {
            if (file.isDirectory) {
                visit(file.children, source, treeConfig, keys);
                continue;
            }
            const QString path = file.url.toLocalFile();
            const int group = m_sources.groupPrefixes ? groupOf(path, *m_sources.groupPrefixes) : 0;
            if ((m_scope && group != *m_scope) || (!treeConfig && isUnderSectionRoot(path, m_sectionRoots)))
                continue;
            const QString key = keys.key(path);
            if (listed(key))
                continue;
            m_candidates.append({&file, source, group});
        }
    }

    bool listed(const QString& key)
    {
        if (!m_keepKeys)
            return m_listed.contains(key);
        const qsizetype before = m_listed.size();
        m_listed.insert(key);
        return m_listed.size() == before;
    }

    QList<Candidate>& m_candidates;
    QSet<QString>& m_listed;
    const Sources& m_sources;
    const QStringList& m_sectionRoots;
    std::optional<int> m_scope;
    bool m_keepKeys = true;
};

// The newest first (equal dates in source order), capped per group without a
// scope and as a whole with one, made into rows.
QList<RecentItem> newestRows(QList<Candidate> candidates, const QList<TreeSection>& sections,
                             std::optional<int> scope, qint64 cap)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.file->modifiedAt > b.file->modifiedAt;
    });
    QList<RecentItem> rows;
    QHash<int, qint64> keptPerGroup;
    for (const Candidate& candidate : std::as_const(candidates)) {
        qint64& count = keptPerGroup[scope ? *scope : candidate.group];
        if (count >= cap)
            continue;
        ++count;
        const std::optional<FileTreeConfig> treeConfig =
            candidate.source == 0 ? std::nullopt : std::optional(sections[candidate.source - 1].config);
        rows.append(RecentItem{candidate.file->url, candidate.file->name, candidate.file->modifiedAt, treeConfig,
                               candidate.group});
    }
    return rows;
}

} // namespace

int groupOf(const QString& path, const QList<GroupPrefix>& prefixes)
{
    for (const GroupPrefix& entry : prefixes) {
        if (path.startsWith(entry.prefix) || QStringView(entry.prefix).chopped(1) == path)
            return entry.group;
    }
    return 0;
}

QList<RecentItem> build(const Sources& sources, std::optional<int> scope, qint64 cap)
{
    const QStringList sectionRoots = sectionPrefixes(sources.sections);
    QList<Candidate> candidates;
    QSet<QString> listed;
    CandidateWalk walk(candidates, listed, sources, sectionRoots, scope);
    walk.walk(sources.vaultTree, 0, std::nullopt, sources.sections.isEmpty());
    for (qsizetype at = 0; at < sources.sections.size(); ++at)
        walk.walk(sources.sections[at].nodes, at + 1, sources.sections[at].config, at + 1 == sources.sections.size());
    return newestRows(std::move(candidates), sources.sections, scope, std::max<qint64>(cap, 0));
}

qsizetype fileCount(const Sources& sources, qsizetype limit)
{
    qsizetype count = 0;
    const std::function<void(const QList<FileNode>&)> visit = [&](const QList<FileNode>& nodes) {
        for (qsizetype at = 0; at < nodes.size() && count < limit; ++at) {
            if (nodes.at(at).isDirectory)
                visit(nodes.at(at).children);
            else
                ++count;
        }
    };
    visit(sources.vaultTree);
    for (const TreeSection& section : sources.sections)
        visit(section.nodes);
    return std::min(count, limit);
}

QString relativePath(const QUrl& vault, const QUrl& note)
{
    const QString vaultPath = QDir::cleanPath(vault.toLocalFile());
    QString path = QDir::cleanPath(note.toLocalFile());
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > path.lastIndexOf(u'/') + 1)
        path.truncate(dot);
    if (!path.startsWith(vaultPath))
        return path;
    QString rest = path.sliced(vaultPath.size());
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return rest;
}

} // namespace RecentNotes
