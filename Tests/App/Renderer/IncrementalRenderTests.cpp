#include "RendererFixture.h"

#include <random>

namespace {

using PassKind = WYSIWYGRenderer::PassKind;

std::vector<std::pair<TextRange, TextAttributes>> allRuns(const StyleStore& store)
{
    return comparableRuns(store);
}

// The attribute runs a renderer that never saw the text before gives it.
std::vector<std::pair<TextRange, TextAttributes>> freshRuns(const QString& text, qsizetype caret, bool raw)
{
    TestRenderTarget target;
    target.textValue = text;
    target.caretValue = caret;
    WYSIWYGRenderer renderer;
    renderer.setRawMode(raw);
    renderer.render(target);
    return allRuns(target.styleStore);
}

const char* const pieces[] = {"```\n", "```", "~~~\n", "---\n", "===\n", "| a | b |\n", "|---|---|\n",
                              "[ref]: http://x.y\n", "> ", "> [!note] T\n", "- ", "- [ ] ", "1. ", "\n", "\n\n",
                              "    ", "**", "*", "`", "[ref]", "[[w]]", "text ", "# ", ":smile:", ":rocket|30:",
                              "==", "~~", "|", "[l](http://a.b)", "\U0001F600", "\r", "![i](p.png)",
                              "![[p.png|40]]", "| **x** |"};

const char* const seedText = "# Title\n\nA paragraph with **bold**, *it* and `code`.\nSecond line\n===\n\n"
                             "```swift\nlet x = 1\n```\n\n| h | i |\n|---|---|\n| 1 | 2 |\n\n"
                             "> quote with ==mark==\n> more\n\n- item :smile:\n  continued\n- [x] done\n\n"
                             "See [[Wiki]] and ~~gone~~ and [l](http://x.y).\n\n---\n\nLast line\n";

void randomStep(std::mt19937& random, TestRenderTarget& target)
{
    QString& text = target.textValue;
    const qsizetype at = qsizetype(random() % (text.size() + 1));
    switch (random() % 4) {
    case 0: // a caret move alone
        break;
    case 1:
        if (!text.isEmpty()) {
            text.remove(at, std::min<qsizetype>(qsizetype(random() % 6) + 1, text.size() - at));
            break;
        }
        [[fallthrough]];
    default:
        text.insert(at, QString::fromUtf8(pieces[random() % std::size(pieces)]));
    }
    target.caretValue = qsizetype(random() % (text.size() + 1));
}

TEST_F(RendererFixture, IncrementalPassesEqualAFreshWholePass)
{
    int incremental = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        TestRenderTarget target;
        target.textValue = QString::fromUtf8(seedText);
        const bool raw = seed % 4 == 0;
        WYSIWYGRenderer renderer;
        renderer.setRawMode(raw);
        renderer.render(target);
        for (int step = 0; step < 40; ++step) {
            randomStep(random, target);
            renderer.render(target);
            if (target.textValue.isEmpty())
                continue;
            incremental += renderer.lastPassKind() == PassKind::incremental;
            ASSERT_EQ(allRuns(target.styleStore), freshRuns(target.textValue, target.caretValue, raw))
                << "seed " << seed << " step " << step << " caret " << target.caretValue << "\n"
                << target.textValue.toStdString();
        }
    }
    EXPECT_GT(incremental, 250);
}

TEST_F(RendererFixture, CaretMovesThroughReapplyVisibleStayExact)
{
    std::mt19937 random(99);
    TestRenderTarget target;
    target.textValue = QString::fromUtf8(seedText);
    target.viewport = TextRange{0, target.textValue.size()};
    WYSIWYGRenderer renderer;
    renderer.render(target);
    for (int step = 0; step < 60; ++step) {
        target.caretValue = qsizetype(random() % (target.textValue.size() + 1));
        renderer.reapplyVisible(target);
        if (step % 3 == 0) {
            target.textValue.insert(qsizetype(random() % target.textValue.size()), u'x');
            renderer.render(target);
            ASSERT_EQ(allRuns(target.styleStore), freshRuns(target.textValue, target.caretValue, false)) << step;
        }
    }
}

TEST_F(RendererFixture, ASettingOrModeChangeRestylesEverything)
{
    TestRenderTarget target;
    target.textValue = QString::fromUtf8(seedText);
    WYSIWYGRenderer renderer;
    renderer.render(target);
    target.textValue.insert(3, u'x');
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::incremental);
    prefs->setTheme(Theme::nord);
    target.textValue.insert(3, u'x');
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.setRawMode(true);
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full); // another accent group
    target.width = 300;
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::incremental);
    EXPECT_EQ(allRuns(target.styleStore), freshRuns(target.textValue, target.caretValue, true));
}

} // namespace
