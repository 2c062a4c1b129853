#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "PreviewFixture.h"

#include <QAbstractScrollArea>
#include <QTest>

namespace {

class PreviewRouter : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        router.resize(500, 400);
        router.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&router));
    }

    MarkdownPreviewRouter router{appState, TextViewServices{*prefs, imageLoader}};
};

TEST_F(PreviewRouter, PropsPassThroughToTheWholeTextView)
{
    int toggles = 0;
    PreviewProps props = propsFor(QStringLiteral("# Heading\n\ntext\n"), QStringLiteral("dark"));
    props.backend = PreviewBackend::wholeNote;
    props.accentGroup = 4;
    props.headingScaleFactor = 1.25;
    props.previewRawMode = true;
    props.editorMargin = 12;
    props.checkboxColorMode = CheckboxColorMode::accent;
    props.onToggleRawMode = [&toggles] { ++toggles; };
    router.setProps(props);

    auto* view = dynamic_cast<WholeNotePreviewView*>(router.backendView());
    ASSERT_NE(view, nullptr);
    PreviewTextView& tv = view->textView();
    EXPECT_EQ(tv.text(), props.text);
    EXPECT_EQ(tv.options().accentGroup, 4);
    EXPECT_EQ(tv.headingScaleFactor(), 1.25);
    EXPECT_EQ(tv.options().editorMargin, 12);
    EXPECT_EQ(tv.options().checkboxColorMode, CheckboxColorMode::accent);
    EXPECT_TRUE(tv.renderer().rawMode());
    EXPECT_TRUE(view->usesDarkAppearance());
    ASSERT_TRUE(tv.onToggleRawMode);
    tv.onToggleRawMode();
    EXPECT_EQ(toggles, 1);
}

TEST_F(PreviewRouter, SwitchingBackEndMountsANewScrollArea)
{
    std::vector<QAbstractScrollArea*> mounted;
    PreviewProps props = propsFor(QStringLiteral("text\n"));
    props.backend = PreviewBackend::wholeNote;
    props.onScrollViewMounted = [&mounted](QAbstractScrollArea* area) { mounted.push_back(area); };
    router.setProps(props);
    QCoreApplication::processEvents();
    ASSERT_EQ(mounted.size(), 1u);
    EXPECT_EQ(mounted[0], router.backendView()->scrollArea());

    router.setProps(props); // the same back end: no new view
    QCoreApplication::processEvents();
    EXPECT_EQ(mounted.size(), 1u);

    props.backend = PreviewBackend::virtualText;
    router.setProps(props);
    QCoreApplication::processEvents();
    ASSERT_EQ(mounted.size(), 2u);
    EXPECT_NE(mounted[1], nullptr);
    EXPECT_EQ(mounted[1], router.backendView()->scrollArea());
    EXPECT_EQ(router.backend(), PreviewBackend::virtualText);
    EXPECT_EQ(router.findChildren<PreviewBackendView*>().size(), 1);
}

// The default setting names the newer view; its headings keep scale 1.
TEST_F(PreviewRouter, NewerBackEndShowsTheNewerView)
{
    PreviewProps props = propsFor(QStringLiteral("# Title\ntext\n"));
    ASSERT_EQ(props.backend, PreviewBackend::visiblePart);
    props.headingScaleFactor = 2;
    router.setProps(props);
    auto* view = dynamic_cast<VisiblePartPreviewView*>(router.backendView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->textView().text(), props.text);
    const FontSpec* scaled = view->textView().styles().value<FontSpec>(3, AttributeKey::font);
    ASSERT_NE(scaled, nullptr);

    MarkdownPreviewRouter unscaled(appState, TextViewServices{*prefs, imageLoader});
    props.headingScaleFactor = 1;
    unscaled.setProps(props);
    const auto* plain = dynamic_cast<VisiblePartPreviewView*>(unscaled.backendView());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(scaled->pixelSize, plain->textView().styles().value<FontSpec>(3, AttributeKey::font)->pixelSize);
}

} // namespace
