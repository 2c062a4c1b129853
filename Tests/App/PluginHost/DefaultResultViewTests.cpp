#include "PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/DefaultResultColumnModel.h"
#include "MirelNotes/PluginHost/DefaultResultColumns.h"
#include "MirelNotes/PluginHost/DefaultResultView.h"

#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

MarkdownDocument resultDocument(const char* name, std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    MarkdownDocument document;
    document.id = QUrl::fromLocalFile(QStringLiteral("/v/") + QString::fromUtf8(name) + QStringLiteral(".md"));
    document.title = QString::fromUtf8(name);
    for (const auto& [key, value] : entries)
        document.frontMatter.insert(QString::fromUtf8(key), value);
    return document;
}

FrontMatterValue word(const char* text)
{
    return FrontMatterValue::fromString(QString::fromUtf8(text));
}

QStringList groupShape(const QList<QueryResult::Group>& groups)
{
    QStringList shape;
    for (const QueryResult::Group& group : groups) {
        QStringList titles;
        for (const MarkdownDocument& document : group.documents)
            titles.append(document.title);
        shape.append(group.key + u':' + titles.join(u','));
    }
    return shape;
}

TEST(DefaultResultViewGrouping, GroupsByTheFrontMatterTextInOrderOfFirstOccurrence)
{
    const QList<MarkdownDocument> documents{
        resultDocument("a", {{"status", word("todo")}}),
        resultDocument("b", {}),
        resultDocument("c", {{"status", word("Todo")}}),
        resultDocument("d", {{"status", word("todo")}, {"title", word("Own title")}}),
        resultDocument("e", {{"status", FrontMatterValue::fromInt(3)}}),
        resultDocument("f", {{"status", FrontMatterValue()}}),
    };
    struct Row {
        QString field;
        QStringList shape;
    };
    const Row rows[] = {
        {QStringLiteral("status"), {QStringLiteral("todo:a,d"), QStringLiteral("(none):b"), QStringLiteral("Todo:c"),
                                    QStringLiteral("3:e"), QStringLiteral(":f")}},
        // Only the front matter counts: the database's own fields group nothing.
        {QStringLiteral("title"), {QStringLiteral("(none):a,b,c,e,f"), QStringLiteral("Own title:d")}},
        {QStringLiteral("modifiedAt"), {QStringLiteral("(none):a,b,c,d,e,f")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(groupShape(DefaultResultView::groupDocuments(documents, row.field)), row.shape);
    EXPECT_TRUE(DefaultResultView::groupDocuments({}, QStringLiteral("status")).isEmpty());
}

TEST(DefaultResultViewGrouping, CardsShowAtMostThreeChipsOfAnArrayOfTags)
{
    const FrontMatterValue five = FrontMatterValue::fromArray({word("a"), word("b"), FrontMatterValue::fromInt(3), word("d"), word("e")});
    EXPECT_EQ(DefaultResultColumnModel::chips(resultDocument("x", {{"tags", five}})),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("3")}));
    EXPECT_TRUE(DefaultResultColumnModel::chips(resultDocument("x", {{"tags", word("single")}})).isEmpty());
    EXPECT_TRUE(DefaultResultColumnModel::chips(resultDocument("x", {{"tags", FrontMatterValue::fromArray({})}})).isEmpty());
}

TEST(DefaultResultViewGrouping, OnlyADateValueShowsADate)
{
    const QDateTime march = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    EXPECT_EQ(DefaultResultView::dateText(resultDocument("x", {{"date", FrontMatterValue::fromDate(march)}})),
              QLocale().toString(QDate(2026, 3, 5), QStringLiteral("MMM d")));
    EXPECT_EQ(DefaultResultView::dateText(resultDocument("x", {{"date", word("2026-03-05")}})), QString());
    EXPECT_EQ(DefaultResultView::dateText(resultDocument("x", {})), QString());
}

class DefaultResultViewTest : public PluginHostTestWorld {
protected:
    std::unique_ptr<DefaultResultView> show(std::optional<QString> groupBy, const QList<MarkdownDocument>& documents)
    {
        auto view = std::make_unique<DefaultResultView>(std::move(groupBy), documents, *prefs,
                                                        [this](const QUrl& url) { opened.append(url); });
        view->resize(700, 360);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    QList<QUrl> opened;
};

// Clicks the card in its list, scrolling the list to it first.
void clickCard(QListView& cards, int row)
{
    const QModelIndex index = cards.model()->index(row, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        cards.scrollTo(index);
        return cards.viewport()->rect().contains(cards.visualRect(index).center());
    }));
    QTest::mouseClick(cards.viewport(), Qt::LeftButton, {}, cards.visualRect(index).center());
}

TEST_F(DefaultResultViewTest, ClickingACardOpensItsNote)
{
    const QList<MarkdownDocument> documents{
        resultDocument("Write <b>report</b>", {{"status", word("doing")}, {"tags", FrontMatterValue::fromArray({word("work"), word("q1")})}}),
        resultDocument("Plan", {{"status", word("todo")}}),
        resultDocument("Loose", {}),
    };
    auto view = show(QStringLiteral("status"), documents);
    EXPECT_EQ(view->list(), nullptr);
    ASSERT_NE(view->columns(), nullptr);
    const QList<QListView*> lists = view->columns()->cardLists();
    ASSERT_EQ(lists.size(), 3);
    QStringList titles;
    for (QListView* cards : lists)
        for (int row = 0; row < cards->model()->rowCount(); ++row)
            titles.append(cards->model()->index(row, 0).data().toString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Write <b>report</b>"), QStringLiteral("Plan"), QStringLiteral("Loose")}));
    QStringList headings;
    for (QLabel* label : view->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        if (label->parentWidget()->objectName() == QStringLiteral("defaultResultColumn"))
            headings.append(label->text());
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Doing"), QStringLiteral("Todo"), QStringLiteral("(None)")}));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-default-grouped")));
    // A card with chips is taller than one without, by the chips' row.
    EXPECT_GT(lists[0]->visualRect(lists[0]->model()->index(0, 0)).height(),
              lists[1]->visualRect(lists[1]->model()->index(0, 0)).height());
    clickCard(*lists[1], 0);
    EXPECT_EQ(opened, QList<QUrl>{documents[1].id});
}

// A result of thousands of notes, in one long column or in a column per note,
// makes widgets only for what is in sight, and the last note is still reached
// by scrolling to it and opened by a click.
TEST_F(DefaultResultViewTest, ALargeGroupedResultMakesOnlyWhatIsInSight)
{
    constexpr int noteCount = 4'000;
    struct Row {
        const char* name;
        int distinctValues;
    };
    const Row rows[] = {{"one long column", 1}, {"a column per note", noteCount}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<MarkdownDocument> documents;
        for (int number = 0; number < noteCount; ++number) {
            const QByteArray name = "note " + QByteArray::number(number);
            const QByteArray status = "s" + QByteArray::number(number % row.distinctValues);
            documents.append(resultDocument(name.constData(), {{"status", word(status.constData())}}));
        }
        opened.clear();
        auto view = show(QStringLiteral("status"), documents);
        EXPECT_LT(view->findChildren<QWidget*>().size(), 100);
        auto* scroll = view->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        const QList<QListView*> lists = view->columns()->cardLists();
        ASSERT_FALSE(lists.isEmpty());
        EXPECT_LT(view->findChildren<QWidget*>().size(), 100);
        QListView& last = *lists.last();
        clickCard(last, last.model()->rowCount() - 1);
        EXPECT_EQ(opened, QList<QUrl>{documents.last().id});
    }
}

TEST_F(DefaultResultViewTest, ClickingARowOpensItsNote)
{
    const QList<MarkdownDocument> documents{
        resultDocument("First", {{"date", FrontMatterValue::fromDate(QDateTime(QDate(2026, 1, 9), QTime(9, 0)))}}),
        resultDocument("Second", {{"date", word("soon")}}),
    };
    auto view = show(std::nullopt, documents);
    ASSERT_NE(view->list(), nullptr);
    ASSERT_EQ(view->list()->count(), 2);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-default-list")));
    const QRect row = view->list()->visualItemRect(view->list()->item(1));
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(opened, QList<QUrl>{documents[1].id});
}

TEST_F(DefaultResultViewTest, AnEmptyResultShowsNothingAndNoMessage)
{
    auto list = show(std::nullopt, {});
    EXPECT_EQ(list->list()->count(), 0);
    auto grouped = show(QStringLiteral("status"), {});
    EXPECT_TRUE(grouped->findChildren<QFrame*>(QStringLiteral("defaultResultColumn")).isEmpty());
    EXPECT_TRUE(grouped->columns()->cardLists().isEmpty());
    EXPECT_TRUE(grouped->findChildren<QLabel*>().isEmpty());
}

} // namespace
