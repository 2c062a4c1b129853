// The navigator, the recent page and the sidebar search notes by one rule, so
// that a query finds the same notes wherever it is typed.
#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Ui/NoteContentSearch.h"
#include "MirelNotesCore/Notes/NoteSearch.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each note's text and, as a list item, its name.
struct Sample {
    const char* file;
    QString text;
};

const QList<Sample>& samples()
{
    static const QList<Sample> list{
        {"n1.md", QStringLiteral("Meet at the Harbour")},
        {"n2.md", QStringLiteral("die Stra\u00DFe")},
        {"n3.md", QStringLiteral("DIE STRASSE")},
        {"n4.md", QStringLiteral("caf\u00E9 au lait")},        // composed
        {"n5.md", QStringLiteral("cafe\u0301 noir")},          // decomposed
        {"n6.md", QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440")},
        {"n7.md", QStringLiteral("\u65E5\u8A18\u3092\u66F8\u304F")},
    };
    return list;
}

struct Case {
    QString query;
    QStringList found; // file names, sorted
};

// Full lower-casing and composition: "ß" and "ss" stay apart, a decomposed
// accent equals a composed one, a bare "e" does not match an accented one.
const QList<Case>& cases()
{
    static const QList<Case> list{
        {QStringLiteral("harbour"), {"n1.md"}},
        {QStringLiteral("HARBOUR"), {"n1.md"}},
        {QStringLiteral("stra\u00DFe"), {"n2.md"}},
        {QStringLiteral("strasse"), {"n3.md"}},
        {QStringLiteral("Caf\u00E9"), {"n4.md", "n5.md"}},
        {QStringLiteral("CAFE\u0301"), {"n4.md", "n5.md"}},
        {QStringLiteral("cafe"), {}},
        {QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442"), {"n6.md"}},
        {QStringLiteral("\u65E5\u8A18"), {"n7.md"}},
    };
    return list;
}

QStringList sortedNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names.append(url.fileName());
    names.sort();
    return names;
}

class NoteSearchesAgree : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const Sample& sample : samples()) {
            QFile file(dir.filePath(QString::fromLatin1(sample.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(sample.text.toUtf8());
            const QUrl url = QUrl::fromLocalFile(file.fileName());
            urls.append(url);
            RecentItem item;
            item.url = url;
            item.name = sample.text;
            items.append(item);
        }
    }

    QStringList navigatorContent(const QString& query) const
    {
        const QSet<QUrl> found =
            NoteContentSearch::search(query, urls, NoteContentSearch::markdownFileHolds, [] { return true; });
        return sortedNames(found.values());
    }
    QStringList recentContent(const QString& query) const
    {
        NoteContentSearch search(readerHolds(noteFileReader()));
        std::optional<QSet<QUrl>> found;
        QObject::connect(&search, &NoteContentSearch::finished, [&found](const QSet<QUrl>& matches) { found = matches; });
        search.request(urls, query);
        EXPECT_TRUE(QTest::qWaitFor([&found] { return found.has_value(); }, 5000));
        return found ? sortedNames(found->values()) : QStringList{};
    }
    QStringList sidebarContent(const QString& query) const
    {
        QList<QUrl> found;
        for (const FileNode& node : NoteSearch::performSearch(query, dir.path()))
            found.append(node.url);
        return sortedNames(found);
    }

    // The name filters, over list items named after the notes' texts.
    QStringList navigatorNames(const QString& query) const
    {
        NavigatorListFilter::Inputs inputs;
        inputs.query = query;
        return namesOf(NavigatorListFilter::filterItems(items, inputs));
    }
    QStringList recentNames(const QString& query) const
    {
        RecentPageModel::Filter filter;
        filter.query = query;
        return namesOf(RecentPageModel::filtered(items, filter));
    }
    QStringList sidebarNames(const QString& query) const
    {
        const NoteTextMatcher matcher(query);
        QList<RecentItem> kept;
        for (const RecentItem& item : items) {
            if (matcher.matchesName(item.name))
                kept.append(item);
        }
        return namesOf(kept);
    }
    static QStringList namesOf(const QList<RecentItem>& kept)
    {
        QList<QUrl> found;
        for (const RecentItem& item : kept)
            found.append(item.url);
        return sortedNames(found);
    }

    QTemporaryDir dir;
    QList<QUrl> urls;
    QList<RecentItem> items;
};

TEST_F(NoteSearchesAgree, ContentSearchesFindTheSameNotes)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(navigatorContent(c.query), c.found) << "navigator";
        EXPECT_EQ(recentContent(c.query), c.found) << "recent page";
        EXPECT_EQ(sidebarContent(c.query), c.found) << "sidebar";
    }
}

TEST_F(NoteSearchesAgree, NameFiltersKeepTheSameNotes)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(navigatorNames(c.query), c.found) << "navigator";
        EXPECT_EQ(recentNames(c.query), c.found) << "recent page";
        EXPECT_EQ(sidebarNames(c.query), c.found) << "sidebar";
    }
}

} // namespace
