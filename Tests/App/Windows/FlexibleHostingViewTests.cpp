/*
 * Checks that a hosting view lets its window be smaller than the content wants, and that it owns
 * the content it is given. The first test shrinks and enlarges a real window and follows the size
 * down to the content; the second swaps the content.
 */
#include "MirelNotes/Windows/FlexibleHostingView.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Content that insists on a size, as an editor with margins and scroll bars does.
QWidget* stubbornContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* editor = new QPlainTextEdit;
    editor->setMinimumSize(300, 200);
    layout->addWidget(editor);
    return content;
}

} // namespace

TEST(FlexibleHostingView, AWindowShrinksBelowItsContentsMinimum)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* host = new FlexibleHostingView(stubbornContent(), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // By default a layout gives its top-level window a minimum size taken from its items, which
    // would hide what the host itself does.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(host);
    window.resize(340, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.resize(340, 14);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(340, 14));
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    EXPECT_EQ(host->size(), QSize(340, 14));
    EXPECT_EQ(host->content()->size(), QSize(340, 14));

    window.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(host->content()->size(), QSize(900, 700));
}

TEST(FlexibleHostingView, SetContentReplacesAndDeletesTheOldContent)
{
    FlexibleHostingView host(stubbornContent());
    QPointer<QWidget> old = host.content();
    auto* next = new QWidget;
    host.setContent(next);
    // No events are processed in between, so the old content must be deleted at once and not by
    // deleteLater.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(host.content(), next);
    EXPECT_EQ(next->parentWidget(), &host);
    EXPECT_EQ(next->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
}
