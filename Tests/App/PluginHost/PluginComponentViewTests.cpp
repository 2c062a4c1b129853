#include "PluginComponentFixture.h"

#include "MirelNotes/PluginHost/PluginCollapsibleView.h"
#include "MirelNotes/PluginHost/PluginComponentView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/PluginHost/PluginTabView.h"
#include "MirelNotes/PluginHost/PluginTableView.h"

#include "Support/App/ShownText.h"
#include "Support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace Component;

QString componentText(const char* text)
{
    return QString::fromUtf8(text);
}

MarkdownDocument componentDocument(const char* title, const char* status, const QStringList& tags = {})
{
    MarkdownDocument document;
    document.id = QUrl::fromLocalFile(QStringLiteral("/vault/%1.md").arg(QString::fromUtf8(title)));
    document.title = QString::fromUtf8(title);
    document.frontMatter.insert(QStringLiteral("status"), FrontMatterValue::fromString(QString::fromUtf8(status)));
    FrontMatterValue::Array elements;
    for (const QString& tag : tags)
        elements.append(FrontMatterValue::fromString(tag));
    if (!tags.isEmpty())
        document.frontMatter.insert(QStringLiteral("tags"), FrontMatterValue::fromArray(elements));
    return document;
}

// Any Qt warning while a page is built or shown fails the test.
QStringList componentWarnings;
void recordComponentWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform's own remark on every top-level window is no fault of a page.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QStringLiteral("propagateSizeHints")))
        componentWarnings.append(message);
}

struct RecordedAction {
    QString name;
    std::optional<MarkdownDocument> document;
};

class PluginComponentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        componentWarnings.clear();
        previousHandler = qInstallMessageHandler(recordComponentWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(componentWarnings.isEmpty()) << componentWarnings.join(u'\n').toStdString();
    }

    RenderInputs inputs()
    {
        RenderInputs result;
        result.context.insert(QStringLiteral("count"), FrontMatterValue::fromInt(3));
        result.context.insert(QStringLiteral("plugin_name"), FrontMatterValue::fromString(QStringLiteral("Acme")));
        result.context.insert(QStringLiteral("mode"), FrontMatterValue::fromString(QStringLiteral("b")));
        result.context.insert(QStringLiteral("flag"), FrontMatterValue::fromBool(true));
        result.context.insert(QStringLiteral("names"), FrontMatterValue::fromArray({FrontMatterValue::fromString(QStringLiteral("x")),
                                                                                    FrontMatterValue::fromString(QStringLiteral("y"))}));
        result.documents = {componentDocument("Plan", "todo", {QStringLiteral("work"), QStringLiteral("q1")}),
                            componentDocument("Report", "doing"), componentDocument("Call", "todo")};
        result.theme = Theme::light;
        result.onAction = [this](const QString& name, const std::optional<MarkdownDocument>& document) {
            actions.push_back({name, document});
        };
        result.viewState = &viewState;
        return result;
    }

    std::unique_ptr<PluginComponentView> show(const ComponentNode& node, const RenderInputs& with, QSize size = {700, 900})
    {
        auto view = std::make_unique<PluginComponentView>(node, with);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    static QStringList labelTexts(const QWidget& view)
    {
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisibleTo(&view))
                texts.append(label->text());
        return texts;
    }

    QtMessageHandler previousHandler = nullptr;
    QVariantMap viewState;
    std::vector<RecordedAction> actions;
};

TEST_F(PluginComponentViewTest, EveryKindRendersWithoutAWarning)
{
    auto view = show(PluginComponentFixture::everyKind(), inputs());
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-components-every-kind")));
    const QStringList texts = labelTexts(*view);
    for (const char* expected : {"Acme overview", "3", "Notes", "Danger text", "**not bold** 3", "many", "0: x", "1: y",
                                 "Input not yet implemented", "Local", "Nothing else", "left", "right", "scrolled"})
        EXPECT_TRUE(texts.contains(componentText(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("few")));
    for (const QLabel* label : view->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    const QProgressBar* progress = view->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value() * 4, progress->maximum()) << "50 of 200 is a quarter";
}

// A for-each inside a for-each multiplies what a page builds: the build stops
// at its budget however deep the nesting, and says so once, where it stopped;
// a page within the budget is built whole.
TEST_F(PluginComponentViewTest, NestedForEachStopsAtTheBudgetAndSaysSo)
{
    struct Case {
        const char* name;
        int levels;
        int tags;
        qsizetype texts; // drawn; -1 for "cut at the budget"
    };
    const QString notice = QStringLiteral("Only part of this page is shown: its layout builds more than 2,000 items.");
    for (const Case& c : {Case{"two levels over 30 tags", 2, 30, 900}, Case{"three levels over 30 tags", 3, 30, -1},
                          Case{"64 levels over 2 tags", 64, 2, -1}}) {
        ComponentNode node = Text{componentText("{{this}}"), std::nullopt};
        for (int level = 0; level < c.levels; ++level)
            node = ForEach{componentText("tags"), node};
        RenderInputs with = inputs();
        FrontMatterValue::Array tags;
        for (int tag = 0; tag < c.tags; ++tag)
            tags.append(FrontMatterValue::fromString(QStringLiteral("tag%1").arg(tag)));
        with.context.insert(QStringLiteral("tags"), FrontMatterValue::fromArray(tags));

        const PluginComponentView view(node, with);
        const QList<QLabel*> notices = view.findChildren<QLabel*>(QStringLiteral("pluginLayoutBudgetNotice"));
        const qsizetype labels = view.findChildren<QLabel*>().size() - notices.size();
        if (c.texts >= 0) {
            EXPECT_EQ(labels, c.texts) << c.name;
            EXPECT_TRUE(notices.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(notices.size(), 1) << c.name << ": " << labels << " labels";
        EXPECT_EQ(notices.first()->text(), notice) << c.name;
        EXPECT_LE(labels, LayoutBudget::maxNodes) << c.name;
        EXPECT_EQ(view.inputs().budget->used(), LayoutBudget::maxNodes) << c.name;
    }
}

TEST_F(PluginComponentViewTest, ButtonsAndMenusSendTheUnrenderedActionNameAndNoDocument)
{
    auto view = show(PluginComponentFixture::everyKind(), inputs());
    QPushButton* button = nullptr;
    for (QPushButton* candidate : view->findChildren<QPushButton*>())
        if (candidate->text() == QStringLiteral("Add 3"))
            button = candidate;
    ASSERT_NE(button, nullptr) << "the label is rendered";
    QTest::mouseClick(button, Qt::LeftButton);
    QToolButton* menuButton = nullptr;
    for (QToolButton* candidate : view->findChildren<QToolButton*>())
        if (candidate->text() == QStringLiteral("More"))
            menuButton = candidate;
    ASSERT_NE(menuButton, nullptr);
    QStringList items;
    for (QAction* action : menuButton->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    menuButton->menu()->actions()[1]->trigger();
    ASSERT_EQ(actions.size(), 2U);
    EXPECT_EQ(actions[0].name, QStringLiteral("add {{count}}"));
    EXPECT_EQ(actions[0].document, std::nullopt);
    EXPECT_EQ(actions[1].name, QStringLiteral("actB"));
    EXPECT_EQ(actions[1].document, std::nullopt);
}

// A plug-in's labels are not ours: an "&" in one is shown, never taken for a
// keyboard mnemonic, on a tab, a button, a menu and its item, a link and a
// check box alike.
TEST_F(PluginComponentViewTest, AmpersandsInAPluginsLabelsShowAsWritten)
{
    for (const char* label : {"R&D", "&&&", "&"}) {
        const QString text = componentText(label);
        SCOPED_TRACE(label);
        const ComponentNode page = VStack{{Tabs{{TabEntry{text, ComponentNode(Text{componentText("inside"), std::nullopt})}}},
                                           HStack{{Button{text, componentText("act"), std::nullopt},
                                                   Menu{text, {MenuItem{text, componentText("act")}}},
                                                   Link{text, componentText("https://example.org")},
                                                   Checkbox{componentText("flag"), text}}}}};
        auto view = show(page, inputs());
        QStringList shown;
        for (const QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
            shown.append(shownText(*button));
            if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->menu()) {
                for (const QAction* item : tool->menu()->actions())
                    shown.append(mnemonicShown(item->text()));
            }
        }
        EXPECT_EQ(shown.count(text), 6) << shown.join(u'|').toStdString();
    }
}

TEST_F(PluginComponentViewTest, AClickAnywhereInATableRowSendsThatRowsDocumentOnce)
{
    const TableConfig config{{{QStringLiteral("title"), std::nullopt, TableConfig::TableColumnWidth::fixed(80), std::nullopt},
                              {QStringLiteral("due date"), std::nullopt, TableConfig::TableColumnWidth::fixed(80), std::nullopt}},
                             QStringLiteral("open")};
    const RenderInputs with = inputs();
    auto view = show(Table{config}, with, {600, 300});
    auto* table = view->findChild<PluginTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Due Date"));
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), QStringLiteral("Report"));
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QString());
    const int y = table->rowViewportPosition(1) + table->rowHeight(1) / 2;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(table->viewport()->width() - 5, y));
    ASSERT_EQ(actions.size(), 1U) << "empty space right of the cells belongs to the row";
    EXPECT_EQ(actions[0].name, QStringLiteral("open"));
    EXPECT_EQ(actions[0].document, std::optional(with.documents[1]));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, table->viewport()->height() - 3));
    EXPECT_EQ(actions.size(), 1U) << "below the last row is no row";
    EXPECT_EQ(table->selectionModel()->selectedIndexes().size(), 0);
}

TEST_F(PluginComponentViewTest, RowChildrenKeepTheirWidthsAndASpacerPushesTheRestToTheEnd)
{
    using namespace Component;
    const ComponentNode words = Text{QStringLiteral("Some words"), std::nullopt};
    const ComponentNode go = Button{QStringLiteral("Go"), QStringLiteral("go"), std::nullopt};
    const std::tuple<const char*, ComponentNode, bool> rows[] = {
        {"no spacer", VStack{{HStack{{words, go}}}}, false},
        {"a spacer", VStack{{HStack{{words, Spacer{}, go}}}}, true},
    };
    for (const auto& [name, layout, pushed] : rows) {
        auto view = show(layout, inputs(), {600, 200});
        auto* label = view->findChild<QLabel*>();
        auto* button = view->findChild<QPushButton*>();
        ASSERT_TRUE(label && button) << name;
        EXPECT_EQ(label->width(), label->sizeHint().width()) << name;
        EXPECT_EQ(button->width(), button->sizeHint().width()) << name;
        EXPECT_EQ(label->x(), 0) << name;
        const QWidget* row = button->parentWidget();
        if (pushed)
            EXPECT_EQ(button->geometry().right(), view->width() - 1) << name << ": the button ends the row";
        else
            EXPECT_EQ(button->x(), label->geometry().right() + 1 + 8) << name << ": the button follows the words";
        EXPECT_EQ(row->mapTo(view.get(), QPoint(0, 0)).x(), 0) << name;
    }
}

TEST_F(PluginComponentViewTest, ADividerRunsUnderEveryTableRow)
{
    const TableConfig config{{{QStringLiteral("title"), std::nullopt, TableConfig::TableColumnWidth::fixed(200), std::nullopt}},
                             std::nullopt};
    auto view = show(Table{config}, inputs(), {600, 300});
    auto* table = view->findChild<PluginTableView*>();
    ASSERT_NE(table, nullptr);
    const QImage image = table->viewport()->grab().toImage();
    const int x = 190; // right of every title, inside the cell
    std::vector<QColor> lines;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const int top = table->rowViewportPosition(row);
        const QColor line = image.pixelColor(x, top + table->rowHeight(row) - 1);
        const QColor inside = image.pixelColor(x, top + 1);
        EXPECT_NE(line, inside) << "row " << row;
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], lines[2]) << "one divider colour";
}

TEST_F(PluginComponentViewTest, OnlyTheSelectedTabIsBuiltAndTheSelectionSurvivesARebuild)
{
    const ComponentNode tabs = VStack{{Tabs{{TabEntry{QStringLiteral("One"), ComponentNode(Text{QStringLiteral("first"), std::nullopt})},
                                            TabEntry{QStringLiteral("Two"), ComponentNode(Text{QStringLiteral("second"), std::nullopt})}}}}};
    {
        auto view = show(tabs, inputs());
        auto* tabView = view->findChild<PluginTabView*>();
        ASSERT_NE(tabView, nullptr);
        EXPECT_EQ(labelTexts(*view), QStringList{QStringLiteral("first")});
        QTest::mouseClick(tabView->buttons()[1], Qt::LeftButton);
        EXPECT_EQ(labelTexts(*view), QStringList{QStringLiteral("second")});
        EXPECT_EQ(view->findChildren<QLabel*>().size(), 1) << "the first tab's node is gone";
    }
    auto rebuilt = show(tabs, inputs());
    EXPECT_EQ(rebuilt->findChild<PluginTabView*>()->selectedTab(), 1);
    EXPECT_EQ(labelTexts(*rebuilt), QStringList{QStringLiteral("second")});
    RenderInputs fresh = inputs();
    fresh.viewState = nullptr;
    EXPECT_EQ(show(tabs, fresh)->findChild<PluginTabView*>()->selectedTab(), 0);
}

TEST_F(PluginComponentViewTest, CollapsiblesStartCollapsedAndInputsChangeNothing)
{
    auto view = show(PluginComponentFixture::everyKind(), inputs());
    auto* collapsible = view->findChild<PluginCollapsibleView*>();
    ASSERT_NE(collapsible, nullptr);
    EXPECT_FALSE(collapsible->isExpanded());
    EXPECT_EQ(collapsible->body(), nullptr);
    EXPECT_EQ(collapsible->disclosure().text(), QStringLiteral("More 3"));
    QTest::mouseClick(&collapsible->disclosure(), Qt::LeftButton);
    ASSERT_NE(collapsible->body(), nullptr);
    EXPECT_TRUE(labelTexts(*collapsible).contains(QStringLiteral("hidden at first")));
    EXPECT_TRUE(labelTexts(*collapsible).contains(QStringLiteral("View not yet implemented")));

    auto* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Acme"));
    QTest::keyClicks(field, QStringLiteral("zz"));
    EXPECT_EQ(field->text(), QStringLiteral("Acme"));
    auto* picker = view->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("b"));
    picker->activated(0);
    EXPECT_EQ(picker->currentText(), QStringLiteral("b"));
    for (QAbstractButton* box : view->findChildren<QAbstractButton*>()) {
        if (!box->isCheckable() || qobject_cast<QToolButton*>(box))
            continue;
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
    EXPECT_TRUE(actions.empty());
}

TEST_F(PluginComponentViewTest, OnlyWebAndMailLinksOpen)
{
    RenderInputs with = inputs();
    QList<QUrl> opened;
    with.links = LinkOpener([&opened](const QUrl& url) { opened.append(url); return true; },
                            [](const QString&) { return true; });
    const struct {
        const char* url;
        bool opens;
    } rows[] = {{"https://example.org/a", true}, {"mailto:me@example.org", true}, {"file:///bin/sh", false},
                {"/usr/share/applications/x.desktop", false}, {"", false}, {"myapp://run", false}};
    for (const auto& row : rows) {
        opened.clear();
        auto view = show(Link{QStringLiteral("Go"), componentText(row.url)}, with, {300, 80});
        auto* button = view->findChild<QPushButton*>();
        EXPECT_EQ(button != nullptr, row.opens) << row.url;
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            EXPECT_EQ(labelTexts(*view), QStringList{QStringLiteral("Go")}) << row.url;
        EXPECT_EQ(opened, row.opens ? QList<QUrl>{QUrl(componentText(row.url))} : QList<QUrl>()) << row.url;
    }
}

TEST_F(PluginComponentViewTest, AnEmptyListShowsItsMessageAndAFalseConditionalTakesNoHeight)
{
    RenderInputs empty = inputs();
    empty.documents.clear();
    const ComponentNode plainList = List{ListConfig{}};
    const ComponentNode silentList = List{ListConfig{std::nullopt, false, QString()}};
    const ComponentNode sourcedList = List{ListConfig{std::nullopt, true, std::nullopt}};
    EXPECT_EQ(labelTexts(*show(plainList, empty)), QStringList{QStringLiteral("No items")});
    EXPECT_EQ(labelTexts(*show(silentList, empty)), QStringList{QString()});
    EXPECT_EQ(labelTexts(*show(sourcedList, inputs())),
              (QStringList{QStringLiteral("Plan"), QStringLiteral("Plan.md"), QStringLiteral("Report"), QStringLiteral("Report.md"),
                           QStringLiteral("Call"), QStringLiteral("Call.md")}));

    const ComponentNode without = VStack{{Text{QStringLiteral("a"), std::nullopt}, Text{QStringLiteral("b"), std::nullopt}}};
    const ComponentNode with = VStack{{Text{QStringLiteral("a"), std::nullopt},
                                       Conditional{QStringLiteral("count > 10"), ComponentNode(Text{QStringLiteral("x"), std::nullopt}), std::nullopt},
                                       Text{QStringLiteral("b"), std::nullopt}}};
    const int withHeight = PluginComponentView(with, inputs()).sizeHint().height();
    EXPECT_EQ(withHeight, PluginComponentView(without, inputs()).sizeHint().height());
}

TEST_F(PluginComponentViewTest, AStylesColourReachesTheScreen)
{
    auto view = show(Badge{QStringLiteral("WWWWWWWW"), SemanticToken::danger}, inputs(), {200, 60});
    const QImage image = view->grab().toImage();
    const QColor danger = PluginPalette::color(Theme::light, SemanticToken::danger);
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            found = std::abs(pixel.red() - danger.red()) < 12 && std::abs(pixel.green() - danger.green()) < 12 &&
                    std::abs(pixel.blue() - danger.blue()) < 12;
        }
    EXPECT_TRUE(found) << "no pixel in the danger colour";
}

} // namespace
