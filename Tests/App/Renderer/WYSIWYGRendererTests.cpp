/*
 * Runs the renderer on test targets and checks which kind of pass it picks, what reaches the
 * target's style store and what it keeps in its cache. A read-only provider view can be styled in
 * part at once; a background result then fills in the rest, unless the text has changed, a newer
 * pass has run or the view is gone. That result arrives while the event loop runs, so checks on
 * the first pass come straight after render, and checks on the background work wait with QTest
 * first.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/RestyleRegions.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QRegularExpression>
#include <QTest>

#include <random>

namespace {

using PassKind = WYSIWYGRenderer::PassKind;

// The join puts no newline after the last line, so the text holds count - 1 newlines and a test
// can land exactly on a line limit.
QString lines(int count, const QString& line = QStringLiteral("line"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << line;
    return list.join(u'\n');
}

// A font attribute serves as the sign that a pass has reached a character: the partial-pass tests
// look for it just before and just at the expected boundary.
bool hasFont(const StyleStore& store, qsizetype at)
{
    return store.value<FontSpec>(at, AttributeKey::font) != nullptr;
}

TEST_F(RendererFixture, TierFollowsTheLineCount)
{
    // Each limit is tested from both sides: 2999 lines still get the full tier and 3000 do not,
    // and 5999 and 6000 do the same for the next step down.
    const struct {
        int lines;
        RenderTier tier;
    } cases[] = {{2999, RenderTier::full}, {3000, RenderTier::noTableOverlay}, {5999, RenderTier::noTableOverlay},
                 {6000, RenderTier::codeColourOff}};
    for (const auto& c : cases) {
        TestRenderTarget target;
        target.textValue = lines(c.lines, QStringLiteral("x"));
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        EXPECT_EQ(renderer.currentTier(), c.tier) << c.lines;
    }
    EXPECT_EQ(renderLineCount(u"a\r\nb\nc\r"), 2); // the LF of CR LF does not count
}

TEST_F(RendererFixture, PassDecisionFollowsTextReadOnlyAndStructure)
{
    // The inputs are whether the text is the same as before, whether the view is read-only,
    // whether a structure is at hand, and the length. They are weighed in that order: repeated
    // text or an editable view gives a full pass at 9000 characters, a structure gives a line
    // range even at 10, and only without one does the length decide, with 5000 still full and 5001
    // not.
    const struct {
        WYSIWYGRenderer::PassInputs inputs;
        PassKind kind;
    } cases[] = {
        {{true, true, true, 9000}, PassKind::full},      {{false, false, true, 9000}, PassKind::full},
        {{false, true, true, 10}, PassKind::lineRange},  {{false, true, false, 5000}, PassKind::full},
        {{false, true, false, 5001}, PassKind::characterOffset},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WYSIWYGRenderer::decidePass(c.inputs), c.kind);
}

TEST_F(RendererFixture, ReadOnlyViewWithAStructureStylesTheVisibleLinesFirst)
{
    const QString text = lines(100);
    const DocumentStructure structure = DocumentStructure::scan(text);
    // A taller view gets more lines in the first pass, and a view with no height gets 60. The text
    // has 100 lines, so each case leaves some for the background pass.
    const struct {
        std::optional<double> height;
        qsizetype styledLines;
    } cases[] = {{100, 20}, {400, 35}, {std::nullopt, 60}};
    for (const auto& c : cases) {
        TestRenderTarget target;
        target.textValue = text;
        target.isProvider = target.readOnly = true;
        target.height = c.height;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target, std::nullopt, &structure);
        EXPECT_EQ(renderer.lastPassKind(), PassKind::lineRange);
        // The two checks pin the boundary from both sides: the last character before the boundary
        // line has a font and the first one of that line has none. They must come before the wait
        // below, which lets the background result in and styles that line too.
        EXPECT_TRUE(hasFont(target.styleStore, structure.indexForLine(c.styledLines) - 1));
        EXPECT_FALSE(hasFont(target.styleStore, structure.indexForLine(c.styledLines))) << c.styledLines;
        // The background pass styles the rest.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasFont(target.styleStore, text.size() - 1); }, 5000));
    }
}

TEST_F(RendererFixture, ReadOnlyViewWithoutAStructureUsesACharacterBudget)
{
    // The 5000-character limit is applied before the height matters, so the first case has no
    // budget although its height is 400. Above the limit the height sets the budget: at 400 the
    // font is on index 4199 and missing at 4200, a height of 0 still gets 2400 characters, and no
    // height gives 9600.
    const struct {
        qsizetype length;
        std::optional<double> height;
        std::optional<qsizetype> budget; // none: one full pass
    } cases[] = {{5000, 400, std::nullopt}, {5001, 400, 4200}, {5001, 0, 2400}, {12000, std::nullopt, 9600}};
    for (const auto& c : cases) {
        TestRenderTarget target;
        target.textValue = QString(c.length, u'a');
        target.isProvider = target.readOnly = true;
        target.height = c.height;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        if (!c.budget) {
            EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
            continue;
        }
        EXPECT_EQ(renderer.lastPassKind(), PassKind::characterOffset);
        EXPECT_TRUE(hasFont(target.styleStore, *c.budget - 1));
        EXPECT_FALSE(hasFont(target.styleStore, *c.budget)) << c.length;
    }
}

TEST_F(RendererFixture, EditableViewsAndRepeatedTextGetAWholePass)
{
    const QString text = QString(6000, u'a');
    const DocumentStructure structure = DocumentStructure::scan(text);
    TestRenderTarget target;
    target.textValue = text;
    target.isProvider = true; // editable
    WYSIWYGRenderer renderer{*prefs};
    // Both calls pass a structure, which would give a new text in a read-only view a line-range
    // pass. The first is full because the view is editable, the second because the text was
    // rendered just before, even though the view is read-only by then.
    renderer.render(target, std::nullopt, &structure);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    target.readOnly = true;
    renderer.render(target, std::nullopt, &structure);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full); // same text
}

TEST_F(RendererFixture, BackgroundResultIsAdoptedOrDropped)
{
    // The bold text sits at the very end, behind 8000 plain characters, so the first pass does not
    // reach it. The cached spans then differ from the full list until the background result is in,
    // and the closing marker at index 8006 is hidden only after that.
    const QString text = QString(8000, u'a') + QStringLiteral("\n\n**b**");
    const std::vector<Span> full = MarkdownTokenizer::tokenize(text);
    {
        SCOPED_TRACE("adopted");
        TestRenderTarget target;
        target.textValue = text;
        target.isProvider = target.readOnly = true;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        EXPECT_NE(renderer.cachedSpans(), full);
        EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.cachedSpans() == full; }, 5000));
        EXPECT_TRUE(target.styleStore.isHidden(text.size() - 1));
        // The whole background result costs the view one redisplay, however much text it styles.
        EXPECT_EQ(target.redisplays, 1);
    }
    {
        SCOPED_TRACE("text changed meanwhile");
        TestRenderTarget target;
        target.textValue = text;
        target.isProvider = target.readOnly = true;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        const std::vector<Span> partial = renderer.cachedSpans();
        // The text changes without another render call, so the result on its way was made for 8007
        // characters while the target now holds 8008. It must be dropped whole: its ranges could
        // be off in the new text, so neither the cache nor the view may take it.
        target.textValue = text + QStringLiteral("x");
        // That something does not happen cannot be waited for as a condition, so the test gives
        // the background work a fixed time and then handles the events still queued.
        QTest::qWait(200);
        QCoreApplication::processEvents();
        EXPECT_EQ(renderer.cachedSpans(), partial);
        EXPECT_EQ(target.redisplays, 0);
    }
    {
        // A newer pass in raw mode on the same text: the older result must not
        // restyle everything in the rendered mode afterwards.
        SCOPED_TRACE("newer pass");
        TestRenderTarget target;
        target.textValue = text;
        target.isProvider = target.readOnly = true;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        // Both passes see the same text, so comparing texts cannot tell the older result from a
        // current one. Adopting it would hide the markers that raw mode has just shown and replace
        // the raw spans in the cache.
        renderer.setRawMode(true);
        renderer.render(target);
        const std::vector<Span> rawSpans = renderer.cachedSpans();
        QTest::qWait(200);
        QCoreApplication::processEvents();
        EXPECT_EQ(target.redisplays, 0);
        EXPECT_FALSE(target.styleStore.isHidden(text.size() - 1)); // raw: markers stay visible
        EXPECT_EQ(renderer.cachedSpans(), rawSpans);
    }
}

TEST_F(RendererFixture, BackgroundResultOfAClosedViewIsIgnored)
{
    const QString text = QString(8000, u'a');
    // The renderer is declared outside the block so that it outlives the target. The target is
    // destroyed while its background result is still on the way, and the renderer must not reach
    // into it when the result arrives.
    WYSIWYGRenderer renderer{*prefs};
    {
        TestRenderTarget target;
        target.textValue = text;
        target.isProvider = target.readOnly = true;
        renderer.render(target);
    }
    QTest::qWait(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(renderer.lastPassKind(), PassKind::characterOffset);
}

// Kept outside the test because a Qt message handler is a plain function pointer and cannot carry
// captured variables. The test empties it before installing the handler.
QStringList captured;
void captureRenderLines(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The category is a C string, so it is wrapped to compare its characters and not its address.
    // Messages of other categories are swallowed while this handler is installed.
    if (QLatin1String(context.category) == QLatin1String("render"))
        captured << message;
}

TEST_F(RendererFixture, TimingLinesAreExact)
{
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureRenderLines);
    TestRenderTarget target;
    // These are 13 characters, as the first expected line says. The target is not read-only yet,
    // so this pass covers the whole text and logs one line with no background lines after it.
    target.textValue = QStringLiteral("# a\n\n**b**\n\nc");
    WYSIWYGRenderer renderer{*prefs};
    renderer.setLogsTimings(true);
    renderer.render(target);
    target.textValue = QString(6000, u'x') + QStringLiteral("\n\n*i*");
    target.isProvider = target.readOnly = true;
    renderer.render(target);
    // The second render logs one line at once and two from the background, which makes four with
    // the first render's line. The text may change only after all of them are in, since a changed
    // text would make the renderer drop the result and its lines would be missing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return captured.size() >= 4; }, 5000));
    // The structure is scanned from the text as it will be after the next statement, so that its
    // line positions fit what is rendered.
    const DocumentStructure structure = DocumentStructure::scan(target.textValue + QStringLiteral("!"));
    target.textValue += QStringLiteral("!");
    renderer.render(target, std::nullopt, &structure);
    EXPECT_TRUE(QTest::qWaitFor([&] { return captured.size() >= 7; }, 5000));
    // The old handler goes back before the first assertion, because a failing ASSERT leaves the
    // test at once and would leave the capturing handler installed for the tests that follow.
    qInstallMessageHandler(previous);
    ASSERT_EQ(captured.size(), 7) << captured.join(u'|').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Render\\] \\d+\\.\\dms \\| 3 spans \\| 13 chars$")).match(captured[0]).hasMatch()) << captured[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Render\\(vp\\)\\] \\d+\\.\\dms \\| \\d+ spans \\| 6005 chars$")).match(captured[1]).hasMatch()) << captured[1].toStdString();
    EXPECT_EQ(captured[2], QStringLiteral("[Render(bg)] cache updated: 2 spans"));
    EXPECT_EQ(captured[3], QStringLiteral("[Render(bg-apply)] 2 spans applied to full doc"));
    EXPECT_TRUE(captured[4].startsWith(QStringLiteral("[Render(struct-vp)] "))) << captured[4].toStdString();
    EXPECT_EQ(captured[5], QStringLiteral("[Render(bg)] cache updated: 2 spans"));
    EXPECT_EQ(captured[6], QStringLiteral("[Render(bg-apply)] 2 spans applied to full doc"));
}

TEST_F(RendererFixture, EveryPassPostsOneNotificationWithItsMilliseconds)
{
    TestRenderTarget target;
    QList<QVariant> values;
    QList<QObject*> senders;
    NotificationCenter::defaultCenter().addObserver(Notifications::rendererDidRender, &target,
                                                    [&](const QVariantMap& info, QObject* sender) {
                                                        values << info.value(QStringLiteral("ms"));
                                                        senders << sender;
                                                    });
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target); // empty text: no pass
    EXPECT_TRUE(values.isEmpty());
    target.textValue = QStringLiteral("**a**");
    renderer.render(target);
    // The text stays the same and only the caret moves, yet this counts as a pass and posts its
    // own notification. With the new text before it and the edit after it, that makes three.
    target.caretValue = 3;
    renderer.render(target);
    target.textValue = QStringLiteral("**ab**");
    renderer.render(target);
    ASSERT_EQ(values.size(), 3);
    for (const QVariant& value : values)
        EXPECT_EQ(value.typeId(), QMetaType::Double);
    EXPECT_EQ(senders, (QList<QObject*>{&target, &target, &target}));
}

TEST_F(RendererFixture, ReentrantCallsAndEmptyTextChangeNothing)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral("**a**");
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    const std::vector<Span> spans = renderer.cachedSpans();
    target.textValue.clear();
    renderer.render(target);
    // Rendering an empty text leaves the cache as the last pass filled it, so the cached text and
    // the target's text now differ. That difference makes the call below return without a push.
    EXPECT_EQ(renderer.cachedSpans(), spans);
    EXPECT_EQ(renderer.cachedText(), QStringLiteral("**a**"));
    const int pushes = target.pushes;
    renderer.reapplyVisible(target); // the text is no longer the cached one
    EXPECT_EQ(target.pushes, pushes);
}

TEST_F(RendererFixture, AvailableWidthHasAFloor)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral("a");
    WYSIWYGRenderer renderer{*prefs};
    // The available width is the target's width less 16, but at least 200: 215 would give 199 and
    // is raised, 216 gives exactly 200, and 1000 gives 984. The text stays the same in all three
    // rounds, so a repeated render has to read the width again.
    for (const auto& [width, available] : {std::pair(215.0, 200.0), std::pair(216.0, 200.0), std::pair(1000.0, 984.0)}) {
        target.width = width;
        renderer.render(target);
        EXPECT_DOUBLE_EQ(renderer.availableWidth(), available);
    }
}

TEST_F(RendererFixture, CaretAtTheEndFocusesNothing)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral("**b**");
    // The bold span covers [0, 5), so a caret at 5 is just past it and the span does not count as
    // focused. The markers on both sides stay hidden.
    target.caretValue = 5;
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    EXPECT_TRUE(target.styleStore.isHidden(0));
    EXPECT_TRUE(target.styleStore.isHidden(4));
}

TEST_F(RendererFixture, ReapplyVisibleRestylesAboutThreeScreens)
{
    QString text;
    // Each line is 20 characters long, opening marker first, so any multiple of 20 is the index of
    // a marker. The check at the caret below relies on this: 5500 + 40 is the marker two lines
    // further down.
    while (text.size() < 20000)
        text += QStringLiteral("**bold** words here\n");
    text.truncate(20000);
    TestRenderTarget target;
    target.textValue = text;
    WYSIWYGRenderer renderer{*prefs};
    renderer.reapplyVisible(target); // before any pass
    EXPECT_EQ(target.pushes, 0);
    renderer.render(target);
    target.height.reset();
    target.viewport.reset();
    renderer.reapplyVisible(target); // no scroll view
    EXPECT_EQ(target.pushes, 1);
    target.viewport = TextRange{5000, 6000};
    // The range starts one viewport length before the viewport and is three lengths long: 5000 -
    // 1000 gives 4000, and 3000 more gives 7000.
    EXPECT_EQ(WYSIWYGRenderer::visibleNSRange(target), (TextRange{4000, 7000}));
    target.caretValue = 5500;
    target.styleStore.takeDirtyRanges();
    renderer.reapplyVisible(target);
    EXPECT_EQ(target.pushes, 2);
    EXPECT_TRUE(target.styleStore.isHidden(5500 - 5500 % 20 + 40)); // markers away from the caret still hidden
    target.viewport = TextRange{19900, 20000};
    // The start is 19900 - 100, and three lengths from there would end at 20100, so the end is cut
    // to the text's 20000.
    EXPECT_EQ(WYSIWYGRenderer::visibleNSRange(target), (TextRange{19800, 20000}));
    target.viewport = TextRange{0, 50};
    // The start is raised to 0 before the three lengths are added, so a viewport at the top
    // reaches 150 and not 100.
    EXPECT_EQ(WYSIWYGRenderer::visibleNSRange(target), (TextRange{0, 150}));
}

// From the viewport two screens on, and every span restyled from a screen
// before it: a span styled again over its last styling is not what a pass
// over base attributes gives.
TEST_F(RendererFixture, ReapplyVisibleResetsFromTheViewportToTwoScreensOnAndEverySpanItRestyles)
{
    QString text;
    while (text.size() < 20000)
        text += QStringLiteral("plain words only\n\n");
    text.truncate(20000);
    TestRenderTarget target;
    target.textValue = text;
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    target.viewport = TextRange{5000, 6000};
    // Plain words get no background of their own, so a red mark that survives shows a place whose
    // attributes were not reset, and a missing one shows a place that was.
    const TextAttributes red = TextAttributes().set(AttributeKey::background, PaletteColor{1, 0, 0, 1});
    // The viewport is 1000 long, so the visible range is [4000, 7000) and the reset from the
    // viewport on covers [5000, 7000). 3950 and 7050 lie outside both. 4550 lies in the screen
    // before the viewport and is cleared only because its paragraph, [4536, 4552), is styled
    // again.
    for (const qsizetype at : {3950, 4550, 6950, 7050})
        target.styleStore.addAttributes({at, at + 4}, red);
    renderer.reapplyVisible(target);
    EXPECT_NE(target.styleStore.attribute(3950, AttributeKey::background), nullptr); // before the visible range
    EXPECT_EQ(target.styleStore.attribute(4550, AttributeKey::background), nullptr); // a restyled paragraph
    EXPECT_EQ(target.styleStore.attribute(6950, AttributeKey::background), nullptr); // the two screens
    EXPECT_NE(target.styleStore.attribute(7050, AttributeKey::background), nullptr); // after them
}

TEST(RestyleRegionsTest, FirstSpanIndexMatchesALinearSearch)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<Span> spans;
        qsizetype position = 0;
        for (int i = int(random() % 12); i > 0; --i) {
            // Gaps of 0 to 3 and lengths of 0 to 4 give spans that are sorted and do not overlap,
            // but may touch or be empty. A round may also have no spans at all.
            position += qsizetype(random() % 4);
            const qsizetype end = position + qsizetype(random() % 5);
            spans.push_back({SpanKinds::Plain{}, {position, end}, {}});
            position = end;
        }
        // The position runs up to two past the last span's end, so the case where each span ends
        // before it, and the index equals the number of spans, comes up as well.
        const qsizetype at = qsizetype(random() % (position + 3));
        size_t linear = 0;
        // A span that ends exactly at the position is not skipped. With [0, 3) and [3, 5) and
        // position 3, the answer is 0, because 3 < 3 is false.
        while (linear < spans.size() && spans[linear].range.end < at)
            ++linear;
        EXPECT_EQ(RestyleRegions::firstSpanIndex({at, at + 1}, spans), linear);
    }
}

TEST_F(RendererFixture, InsideCodeBlockCoversTheFenceButNotItsEnd)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral("text\n```\ncode\n```\nafter");
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    // Index 4 is the newline before the fence and 5 its first backtick, so the opening fence
    // counts as inside. 12 is the last letter of the code, and 18 is the first letter after the
    // block.
    EXPECT_FALSE(renderer.isInsideCodeBlock(4, target.textValue));
    EXPECT_TRUE(renderer.isInsideCodeBlock(5, target.textValue));
    EXPECT_TRUE(renderer.isInsideCodeBlock(12, target.textValue));
    EXPECT_FALSE(renderer.isInsideCodeBlock(18, target.textValue)); // the block's end
    // Positions outside the text, and a text other than the rendered one, give false, so a caller
    // need not check them first.
    EXPECT_FALSE(renderer.isInsideCodeBlock(-1, target.textValue));
    EXPECT_FALSE(renderer.isInsideCodeBlock(99, target.textValue));
    EXPECT_FALSE(renderer.isInsideCodeBlock(6, QStringLiteral("other")));
}


// Two renderers alive at once, each over its own preferences: each styles
// with its own fonts and colours, and a change of one's settings restyles
// that one's text only.
TEST_F(RendererFixture, EachRendererStylesWithItsOwnPreferences)
{
    // The counter gives these preferences a suite name of their own, so they share no stored
    // values with the fixture's. They are declared before the renderer that refers to them and so
    // outlive it.
    AppPreferences other(MirelTest::settings(), QStringLiteral("RendererTests.other.%1").arg(++suiteCounter()));
    MirelTest::pinRendererPrefs(other, Theme::light);
    other.setBodyFontName(QStringLiteral("DejaVu Serif"));
    WYSIWYGRenderer dark{*prefs};
    WYSIWYGRenderer light{other};
    TestRenderTarget darkText;
    TestRenderTarget lightText;
    darkText.textValue = lightText.textValue = QStringLiteral("plain words\n");
    dark.render(darkText);
    light.render(lightText);
    const struct {
        const AppPreferences& prefs;
        const WYSIWYGRenderer& renderer;
        const StyleStore& store;
    } cases[] = {{*prefs, dark, darkText.styleStore}, {other, light, lightText.styleStore}};
    for (const auto& c : cases) {
        const RenderPalette palette(c.prefs, std::nullopt);
        // The addresses are compared because the renderer must refer to the preferences object
        // itself: a copy would miss the theme change made further down.
        EXPECT_EQ(&c.renderer.prefs(), &c.prefs);
        // A missing attribute comes back as a null pointer, so the test has to stop here before
        // the next line dereferences it.
        ASSERT_NE(c.store.value<PaletteColor>(0, AttributeKey::foreground), nullptr);
        EXPECT_EQ(*c.store.value<PaletteColor>(0, AttributeKey::foreground), palette.themeColors().foreground);
        ASSERT_NE(c.store.value<FontSpec>(0, AttributeKey::font), nullptr);
        EXPECT_EQ(*c.store.value<FontSpec>(0, AttributeKey::font), palette.baseFont());
    }
    // If both themes had the same foreground, the checks above would also pass with one palette
    // shared by both renderers.
    EXPECT_NE(*darkText.styleStore.value<PaletteColor>(0, AttributeKey::foreground),
              *lightText.styleStore.value<PaletteColor>(0, AttributeKey::foreground));

    other.setTheme(Theme::nord);
    // Both texts get the same one-character edit, so only the theme change can make the passes
    // differ. The edit alone needs an incremental pass, while a new theme changes the colours of
    // the whole text and needs a full one.
    darkText.textValue.insert(0, u'x');
    lightText.textValue.insert(0, u'x');
    dark.render(darkText);
    light.render(lightText);
    EXPECT_EQ(dark.lastPassKind(), PassKind::incremental) << "another renderer's settings changed";
    EXPECT_EQ(light.lastPassKind(), PassKind::full) << "its own settings changed";
}

} // namespace
