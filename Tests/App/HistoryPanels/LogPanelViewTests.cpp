// The log panel over the shared log store, driven as a user drives it.
#include "MirelNotes/HistoryPanels/LogPanelView.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The store is shared by the whole process, so it is emptied both before and after each test. An
// entry left over from elsewhere would change the counts that the tests compare exactly.
class LogPanel : public ::testing::Test {
protected:
    void SetUp() override { LogStore::shared().clear(); }
    void TearDown() override { LogStore::shared().clear(); }

    static void add(const QString& message, LogEntry::Level level = LogEntry::Level::info,
                    std::optional<QString> detail = std::nullopt)
    {
        // The fixed category is what appears as "[test]" in front of each message in the view's
        // text.
        LogStore::shared().append(LogEntry::make(message, QStringLiteral("test"), level, detail));
    }
};

TEST_F(LogPanel, OneEntryCountsAsEntries)
{
    LogPanelView view(LogStore::shared(), true);
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("0 entries"));
    EXPECT_TRUE(view.textView().toPlainText().isEmpty());
    // The view already exists here and no event loop runs before the next checks, so it has to
    // follow the store within the append itself.
    add(QStringLiteral("hello"));
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("1 entries"));
    EXPECT_TRUE(view.textView().toPlainText().contains(QStringLiteral("[test]  hello")));
}

TEST_F(LogPanel, TypingFiltersAndTheClearButtonShowsWhileThereIsAFilter)
{
    LogPanelView view(LogStore::shared(), true);
    view.resize(300, 400);
    // A child widget reports isVisible() only when its window is shown, so without this the checks
    // on the clear button could not pass.
    view.show();
    add(QStringLiteral("saved"), LogEntry::Level::success);
    // The word the filter looks for is in the detail alone, which separates matching an entry from
    // displaying it: the entry is kept, yet its detail never reaches the text.
    add(QStringLiteral("slow"), LogEntry::Level::warning, QStringLiteral("only in the detail"));
    EXPECT_FALSE(view.filterClearButton().isVisible());
    // Typed in capitals against a lower-case detail, so the match must ignore case.
    QTest::keyClicks(&view.filterField(), QStringLiteral("DETAIL"));
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("1 entries"));
    EXPECT_TRUE(view.textView().toPlainText().contains(QStringLiteral("slow")));
    EXPECT_FALSE(view.textView().toPlainText().contains(QStringLiteral("detail")));
    EXPECT_TRUE(view.filterClearButton().isVisible());
    QTest::mouseClick(&view.filterClearButton(), Qt::LeftButton);
    EXPECT_EQ(view.filter(), QString());
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("2 entries"));
    EXPECT_FALSE(view.filterClearButton().isVisible());
}

TEST_F(LogPanel, ClearEmptiesTheStoreAndKeepsTheFilter)
{
    LogPanelView view(LogStore::shared(), false);
    view.show();
    add(QStringLiteral("one"));
    add(QStringLiteral("two"));
    // Both messages contain an "o", so this filter hides neither of them and the zero count below
    // can only come from the emptied store.
    QTest::keyClicks(&view.filterField(), QStringLiteral("o"));
    QTest::mouseClick(&view.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(LogStore::shared().entries().isEmpty());
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("0 entries"));
    // Clearing acts on the entries alone; the typed filter stays and will apply to whatever is
    // logged next.
    EXPECT_EQ(view.filter(), QStringLiteral("o"));
    EXPECT_TRUE(view.textView().toPlainText().isEmpty());
}

TEST_F(LogPanel, ANewEntryScrollsBackToTheEnd)
{
    LogPanelView view(LogStore::shared(), true);
    // Kept low so that 80 lines overflow the view. Without a scroll range the later comparisons
    // with the maximum would hold trivially, hence the assertion on it.
    view.resize(300, 160);
    view.show();
    for (int i = 0; i < 80; ++i)
        add(QStringLiteral("line %1").arg(i));
    QScrollBar* bar = view.textView().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Puts the view at the top, as if the user were reading old lines, so that the next entry has
    // to move it.
    bar->setValue(0);
    add(QStringLiteral("the newest"));
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The cursor rectangle is in viewport coordinates, so meeting the viewport's own rectangle
    // means the cursor is on screen.
    EXPECT_TRUE(view.textView().cursorRect().intersects(view.textView().viewport()->rect()));
    view.grab().save(MirelTest::screenshotPath(QStringLiteral("log-panel-scrolled")));
}

TEST_F(LogPanel, AColourSchemeChangeRecoloursTheLines)
{
    LogPanelView view(LogStore::shared(), true);
    add(QStringLiteral("warned"), LogEntry::Level::warning);
    // Finds the format range whose text begins with the message, since the parts before it on the
    // line have formats of their own. If none is found the invalid colour returned equals neither
    // expected value, so the test fails instead of passing by accident.
    const auto messageColour = [&view] {
        const QTextBlock block = view.textView().document()->firstBlock();
        for (const QTextLayout::FormatRange& range : block.textFormats())
            if (block.text().mid(range.start, range.length).startsWith(QStringLiteral("warned")))
                return range.format.foreground().color();
        return QColor();
    };
    EXPECT_EQ(messageColour(), QColor::fromRgbF(0.95f, 0.65f, 0.1f));
    // No entry is added after this call, so the line already in the document must be coloured
    // again.
    view.setDark(false);
    EXPECT_EQ(messageColour(), QColor::fromRgbF(0.75f, 0.42f, 0.0f));
}

TEST_F(LogPanel, OddMessagesAreShownAsText)
{
    LogPanelView view(LogStore::shared(), true);
    const QString control = QStringLiteral("bell \u0007 nul ") + QChar(0) + QStringLiteral(" tab \t end");
    add(control);
    add(QString(1 << 20, QLatin1Char('x')));
    EXPECT_EQ(view.countLabel().text(), QStringLiteral("2 entries"));
    EXPECT_TRUE(view.textView().toPlainText().contains(QStringLiteral("tab \t end")));
    // The long message alone has 1048576 characters, so a larger total, with the prefixes and the
    // first entry, fits a message shown without being cut.
    EXPECT_GT(view.textView().toPlainText().size(), 1 << 20);
}

} // namespace
