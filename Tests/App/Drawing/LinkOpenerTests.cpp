/*
 * Tests how LinkOpener sorts links into open, ask first and ignore, and that it acts on that
 * choice. The desktop and the question box are replaced by a recorder, so nothing is launched and
 * the tests can count what was opened and asked. The last test goes the whole way: rendered
 * Markdown gives a link run, a mouse click finds it, and the view hands the URL to the opener.
 */
#include "../Editor/EditorTestFixture.h"

#include "MirelNotes/Drawing/LinkOpener.h"

#include <QTemporaryDir>

namespace {

// The desktop's opener replaced: records what would have been opened.
struct FakeDesktop {
    QList<QUrl> opened;
    QStringList questions;
    bool answer = false;
    LinkOpener opener()
    {
        // Both callbacks capture this, so the FakeDesktop must stay in place and outlive the
        // opener. In return, answer is read when a question is asked, and a test can change it
        // after making the opener.
        return LinkOpener([this](const QUrl& url) { opened.append(url); return true; },
                          [this](const QString& question) { questions.append(question); return answer; });
    }
};

TEST(LinkOpenerTest, DecidesByScheme)
{
    struct Case {
        QString link;
        LinkOpener::Decision decision;
    };
    using D = LinkOpener::Decision;
    // Web and mail links open at once, whatever the case of the scheme. An http link without a
    // host is not enough for that and asks first, as do files and other schemes. Text with no
    // usable scheme, such as a relative path, is ignored.
    const QList<Case> cases{
        {QStringLiteral("https://example.com/page"), D::openNow},
        {QStringLiteral("HTTP://example.com"), D::openNow},
        {QStringLiteral("mailto:someone@example.com"), D::openNow},
        {QStringLiteral("file:///usr/bin/env"), D::confirmFirst},
        {QStringLiteral("file:///home/user/app.desktop"), D::confirmFirst},
        {QStringLiteral("ssh://host"), D::confirmFirst},
        {QStringLiteral("javascript:alert(1)"), D::confirmFirst},
        {QStringLiteral("http://"), D::confirmFirst},
        {QStringLiteral("notes/other.md"), D::ignore},
        {QStringLiteral(""), D::ignore},
        {QStringLiteral("ht tp://broken"), D::ignore},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LinkOpener::decide(LinkOpener::parse(test.link)), test.decision) << qPrintable(test.link);
}

TEST(LinkOpenerTest, ProgramsAndOddSchemesOpenOnlyOnceConfirmed)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("run.sh"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    FakeDesktop desktop;
    const LinkOpener opener = desktop.opener();
    EXPECT_TRUE(opener.open(QUrl(QStringLiteral("https://example.com"))));
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.questions.isEmpty());

    // The result is true although the user declines and nothing opens: it says that the link was
    // dealt with, not that it was opened. Only the invalid URL further down gives false.
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(program)));
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_TRUE(desktop.questions.first().contains(program));
    EXPECT_TRUE(desktop.questions.first().contains(QStringLiteral("program")));
    EXPECT_EQ(desktop.opened.size(), 1); // declined

    desktop.answer = true;
    EXPECT_TRUE(opener.open(QUrl(QStringLiteral("foo:bar"))));
    EXPECT_EQ(desktop.opened.last(), QUrl(QStringLiteral("foo:bar")));
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_EQ(desktop.opened.size(), 2);
}

using EditorLinkTest = EditorFixture;

// The click reads the renderer's link run at the press point.
TEST_F(EditorLinkTest, AClickOnALinkAsksTheOpener)
{
    openNote(QStringLiteral("a.md"), "intro\n\n[site](https://example.com) and [tool](file:///usr/bin/env)\n\nlast");
    EditorTextView& view = *storeEditor().textView();
    FakeDesktop desktop;
    view.setLinkOpener(desktop.opener());
    caret(view, view.text().size());
    view.fullRender();
    // Clicks halfway between the left edges of this character and the next, so both must be on the
    // same line for the point to fall inside the character.
    const auto clickAt = [&view](qsizetype position) {
        const QRectF from = view.geometry().positionRect(position);
        const QRectF to = view.geometry().positionRect(position + 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(int((from.x() + to.x()) / 2), int(from.center().y())));
    };
    // One past the match is the second letter, well inside the link run and not on its edge.
    const qsizetype site = view.text().indexOf(QStringLiteral("site")) + 1;
    ASSERT_TRUE(view.styles().value<QUrl>(site, AttributeKey::link));
    clickAt(site);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(), QUrl(QStringLiteral("https://example.com")));

    // Puts the caret back in the last paragraph and renders again, so the second click starts from
    // the same state as the first.
    caret(view, view.text().size());
    view.fullRender();
    const qsizetype tool = view.text().indexOf(QStringLiteral("tool")) + 1;
    const QUrl* toolLink = view.styles().value<QUrl>(tool, AttributeKey::link);
    ASSERT_TRUE(toolLink);
    EXPECT_EQ(*toolLink, QUrl(QStringLiteral("file:///usr/bin/env")));
    // positionRect marks the character's left edge, so 2 px to the right is needed to land on the
    // character itself.
    EXPECT_EQ(view.linkAt(view.geometry().positionRect(tool).center().toPoint() + QPoint(2, 0)), *toolLink);
    clickAt(tool);
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_TRUE(desktop.questions.first().contains(QStringLiteral("/usr/bin/env")));
    EXPECT_EQ(desktop.opened.size(), 1);

    clickAt(view.text().indexOf(QStringLiteral("intro")) + 1); // plain text
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.questions.size(), 1);
}

} // namespace
