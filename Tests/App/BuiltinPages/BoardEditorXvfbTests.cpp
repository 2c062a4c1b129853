/*
 * Drags cards on a small two-column board with xdotool and checks that each drop lands where the
 * placeholder last stood. The board is written to a temporary vault before the view is built on
 * it, and the view is on screen before positions are read. A drag runs in a separate process while
 * the Qt event loop goes on here, so that a timer can sample the target column's placeholder. The
 * tests then compare that slot with the card order in the document, and one of them with the saved
 * file too.
 */
#include "../PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/ObsKanbanCard.h"
#include "MirelNotes/BuiltinPages/ObsKanbanColumn.h"
#include "MirelNotes/BuiltinPages/ObsidianKanbanView.h"

#include "MirelNotesCore/Database/BoardDocument.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// Column 0 holds four open cards and column 1 a single done one. The slots and title lists the
// tests expect are counted from this, and titles are unique because cards are looked up by title.
const QByteArray xvfbBoardFixture = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] One\n- [ ] Two\n- [ ] Three\n"
                                    "- [ ] Four\n\n\n## Done\n\n- [x] Five\n\n\n\n"
                                    "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%";

// The board editor in a window of its own on a real X server, dragged with the real pointer.
class BoardEditorOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server nothing below is built, and db and view stay null.
        if (!serverReady())
            return;
        QFile file(vault.path(QStringLiteral("Fixture.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xvfbBoardFixture);
        file.close();
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())});
        view = std::make_unique<ObsidianKanbanView>(*db, vault.url(QStringLiteral("Fixture.md")), Theme::light,
                                                    ObsidianKanbanView::Hooks{});
        // xdotool works in screen coordinates, so the window gets a fixed size and place. It must
        // be exposed and laid out before a card's position can be mapped to the screen.
        view->resize(760, 460);
        view->move(0, 0);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        MirelTest::settle();
    }

    // Reads the document, not the widgets, and gives an empty id for an unknown title.
    QString idOf(const QString& title) const
    {
        for (const KanbanBoard::Column& c : view->document().board()->columns) {
            for (const KanbanBoard::Card& card : c.cards) {
                if (card.title == title)
                    return card.id;
            }
        }
        return {};
    }
    QStringList titlesIn(int column) const
    {
        QStringList titles;
        for (const KanbanBoard::Card& card : view->document().board()->columns.at(column).cards)
            titles.append(card.title);
        return titles;
    }
    QPoint centreOf(const QString& title) const
    {
        for (ObsKanbanColumn* c : view->columns()) {
            if (ObsKanbanCard* card = c->cardView(idOf(title)))
                return card->mapToGlobal(QPoint(card->width() / 2, card->height() / 2));
        }
        // The failure is not fatal: the caller goes on with a null point, which is (0, 0) on the
        // screen.
        ADD_FAILURE() << "no card " << title.toStdString();
        return {};
    }
    QPoint endStripOf(int column) const
    {
        QWidget* strip = view->columns().at(column)->findChild<QWidget*>(QStringLiteral("columnEndStrip"));
        return strip->mapToGlobal(strip->rect().center());
    }

    // Drags with the real pointer while the event loop runs, noting the slot
    // each column's placeholder showed and taking one screenshot mid-drag.
    std::optional<qsizetype> drag(const QPoint& from, const QPoint& to, int targetColumn, const QString& screenshot)
    {
        // One move and a pause, as arguments of a single chained xdotool call: (30, 40) gives
        // "mousemove 30 40 sleep 0.15".
        const auto at = [](const QPoint& p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"), QStringLiteral("0.15")}; };
        QStringList steps = at(from);
        steps += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        // With the button held, the way is cut into stages so that the view sees movement instead
        // of one jump: 12 pixels down, halfway, 2 pixels above the target, then the target.
        steps += at(from + QPoint(0, 12));
        steps += at((from + to) / 2);
        steps += at(to - QPoint(0, 2));
        steps += at(to);
        // Resting 0.3 s before the release leaves room for about 15 ticks of the 20 ms timer, so
        // the slot noted last belongs to the drop point.
        steps += {QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")};
        std::optional<qsizetype> shown;
        bool shot = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (view->columns().size() <= targetColumn)
                return;
            // Only a slot that is present is kept, so a placeholder that goes away at the drop
            // does not wipe the last one seen.
            if (const std::optional<qsizetype> slot = view->columns().at(targetColumn)->placeholderSlot()) {
                shown = slot;
                if (!shot && !screenshot.isEmpty()) {
                    view->grab().save(MirelTest::screenshotPath(screenshot));
                    shot = true;
                }
            }
        });
        watch.start();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), steps);
        // A blocking wait for the process would stop the event loop, and with it the drag and the
        // timer. The script sleeps 1.25 s in all (5 × 0.15 + 0.2 + 0.3), far below the limit.
        EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
        // The end of xdotool does not mean that the release was handled; the drop is over once no
        // dragged card is noted.
        EXPECT_TRUE(waitUntil([&] { return !view->shared().drag.draggedCardID; }, 5000));
        MirelTest::settle();
        return shown;
    }

    // Destroyed in reverse order: the view first, then the database it was built on, then the
    // vault's folder.
    TempVault vault;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<ObsidianKanbanView> view;
};

TEST_F(BoardEditorOnX11, ADragWithinAColumnLandsWhereThePlaceholderShowed)
{
    const std::optional<qsizetype> shown =
        drag(centreOf(QStringLiteral("One")), centreOf(QStringLiteral("Four")), 0, QStringLiteral("board-editor-x11-mid-drag"));
    // Slots count the dragged card while it is still in its column: One 0, Two 1, Three 2, Four 3.
    // Slot 3 is therefore above Four, and with One taken out the card ends at index 2.
    ASSERT_EQ(shown, 3) << "the placeholder stood above Four";
    EXPECT_EQ(titlesIn(0), (QStringList{QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("One"), QStringLiteral("Four")}));
    QFile file(vault.path(QStringLiteral("Fixture.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The drop must have reached the file, not just the document in memory.
    EXPECT_EQ(file.readAll(), view->document().board()->serialize().toUtf8());
}

TEST_F(BoardEditorOnX11, ADragBetweenColumnsLandsWhereThePlaceholderShowed)
{
    const std::optional<qsizetype> shown = drag(centreOf(QStringLiteral("Two")), endStripOf(1), 1, QString());
    // Five holds slot 0, so slot 1 is the end. The card comes from another column, so slot and
    // final index agree here.
    ASSERT_EQ(shown, 1) << "the placeholder stood below Five";
    EXPECT_EQ(titlesIn(1), (QStringList{QStringLiteral("Five"), QStringLiteral("Two")}));
    EXPECT_EQ(titlesIn(0), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four")}));
    // Nothing stays folded or armed after the drop.
    for (ObsKanbanColumn* c : view->columns())
        EXPECT_FALSE(c->placeholderSlot());
}

} // namespace
