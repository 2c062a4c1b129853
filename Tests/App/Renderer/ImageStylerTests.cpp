/*
 * Checks how pictures in a note are styled, both Markdown images and "![[...]]" embeds. A small
 * vault is set up, a note is rendered against it, and the tests read the attributes left on the
 * source text: the picture's URL, the asked width, the broken mark, the colours and the line
 * height. A name is looked up through the index or from the note's location, and the height comes
 * from sizes recorded in the loader given to the renderer. Such sizes must therefore be recorded
 * before the render that needs them.
 */
#include "StylerFixture.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/ImageStyler.h"
#include "MirelNotes/Ui/SystemColors.h"
#include "Support/TempVault.h"

#include <QFile>

namespace {

// A vault with a note in "notes/" beside "pic.png", an indexed "img/Photo.png"
// and "notes/sub/deep.png"; the renderer resolves against it as the editor
// sets it up.
class ImageStylerTest : public StylerFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the renders below use the preferences it prepares.
        StylerFixture::SetUp();
        for (const char* name : {"notes/note.md", "notes/pic.png", "img/Photo.png", "notes/sub/deep.png"})
            vault.file(QString::fromLatin1(name));
        // The key is in lower case although the file is not. The other two pictures stay out of
        // the index, so they can be found from the note's location alone.
        index.insert(QStringLiteral("photo.png"), vault.url(QStringLiteral("img/Photo.png")));
    }

    // Rendered over the fixture's loader, which has decoded nothing.
    const StyleStore& renderNote(const QString& text, qsizetype caret, bool withNote = true)
    {
        return renderWith(&loader, text, caret, withNote);
    }
    // Each call makes a new target and a new renderer, so no styling carries over from an earlier
    // one; what the loader has recorded does. The index, the roots and the note's URL must be set
    // before render, which resolves names with them. The returned store belongs to the target, so
    // the reference is good until the next call replaces it.
    const StyleStore& renderWith(const ImageLoader* images, const QString& text, qsizetype caret, bool withNote = true)
    {
        target = std::make_unique<TestRenderTarget>();
        target->textValue = text;
        target->caretValue = caret;
        target->width = 616; // an available width of 600
        renderer = std::make_unique<WYSIWYGRenderer>(*prefs, images);
        renderer->setImageIndex(index);
        renderer->setImageRoots({vault.root()});
        if (withNote)
            renderer->setDocumentURL(vault.url(QStringLiteral("notes/note.md")));
        renderer->render(*target);
        return target->styleStore;
    }

    // As a view drawing with the fixture's loader measures the picture.
    void recordSize(const QString& relative, QSizeF size)
    {
        // The size is recorded for the file as it is now. After a rewrite it no longer counts and
        // has to be recorded again.
        loader.sizes().record(*ImageFile::stat(vault.path(relative)), size);
    }

    // Null where the character carries no picture. The pointer leads into the target's store, so
    // it must not be kept across another render.
    const QUrl* imageUrl(qsizetype at) const { return target->styleStore.value<QUrl>(at, AttributeKey::wikiImage); }
    const double* imageWidth(qsizetype at) const
    {
        return target->styleStore.value<double>(at, AttributeKey::wikiImageWidth);
    }
    bool isBroken(qsizetype at) const
    {
        // A character without the attribute counts as not broken, just like one where it is false.
        const bool* broken = target->styleStore.value<bool>(at, AttributeKey::wikiImageBroken);
        return broken && *broken;
    }
    QUrl fileURL(const QString& relative) const { return fileUrl(vault.path(relative)); }

    TempVault vault;
    QHash<QString, QUrl> index;
    // Serves here mainly as the holder of measured sizes. The tests that need a failed or a
    // foreign loader make their own.
    ImageLoader loader{ImageLoader::Mode::synchronous};
};

TEST_F(ImageStylerTest, AFoundMarkdownImageTurnsClearAwayFromTheCaret)
{
    const QString text = QStringLiteral("x\n![a view](pic.png)\ny");
    recordSize(QStringLiteral("notes/pic.png"), QSizeF(1200, 800));
    renderNote(text, 0);
    // The markup fills offsets 2 to 19, from "!" to ")". The URL sits on each of these characters,
    // but not on the line breaks at 1 and 20.
    for (qsizetype at = 2; at < 20; ++at) {
        ASSERT_TRUE(imageUrl(at)) << at;
        EXPECT_EQ(*imageUrl(at), fileURL(QStringLiteral("notes/pic.png")));
        EXPECT_TRUE(isClear(at)) << at;
        EXPECT_EQ(*font(at), palette().baseFont()) << at;
    }
    EXPECT_FALSE(imageUrl(1));
    EXPECT_FALSE(imageUrl(20));
    // Its line takes the picture's height (1200 x 800 in a 600-point column),
    // so the line below is not drawn under the picture.
    ParagraphStyle room;
    room.minimumLineHeight = 400;
    room.maximumLineHeight = 400;
    EXPECT_EQ(paragraph(2), room);
    EXPECT_EQ(paragraph(text.size() - 1), baseParagraph());
}

// Until the views have measured the picture the line keeps its height; with
// the caret on the line the source shows and is not drawn over.
TEST_F(ImageStylerTest, AMarkdownImageTakesRoomOnlyWhereItIsDrawnAtAKnownSize)
{
    const QString text = QStringLiteral("x\n![a view](pic.png)\ny");
    renderNote(text, 0);
    EXPECT_TRUE(imageUrl(2));
    EXPECT_EQ(paragraph(2), baseParagraph());
    recordSize(QStringLiteral("notes/pic.png"), QSizeF(1200, 800));
    // The size is known by now, so it is the caret on the line that keeps the height normal.
    renderNote(text, 5);
    EXPECT_FALSE(imageUrl(2));
    EXPECT_EQ(paragraph(2), baseParagraph());
}

TEST_F(ImageStylerTest, WithTheCaretOnItsLineTheSourceShows)
{
    const QString text = QStringLiteral("x\n![a view](pic.png)\ny");
    renderNote(text, 5);
    const RenderPalette colors = palette();
    EXPECT_TRUE(hasColor(2, colors.cDim()));  // "!"
    EXPECT_TRUE(hasColor(3, colors.cDim()));  // "["
    // The alt text "a view" is the part that acts as a link. It carries the destination as
    // written, not the file it resolves to.
    for (qsizetype at = 4; at < 10; ++at) {
        EXPECT_TRUE(hasColor(at, colors.cLink())) << at;
        const QUrl* link = target->styleStore.value<QUrl>(at, AttributeKey::link);
        ASSERT_TRUE(link);
        EXPECT_EQ(*link, QUrl(QStringLiteral("pic.png")));
    }
    for (qsizetype at = 10; at < 20; ++at)
        EXPECT_TRUE(hasColor(at, colors.cDim())) << at;
    EXPECT_FALSE(imageUrl(2));
}

// The visible part of an image not loaded is exactly its alt text.
TEST_F(ImageStylerTest, MissingAndRemoteImagesShowTheirAltText)
{
    // Three ways to have no picture: a name that matches no file, a remote address, and a path
    // that climbs out of the vault from "notes/".
    const struct {
        QString text;
        QString alt;
    } cases[] = {
        {QStringLiteral("![alt \U0001F600 text](missing.png)"), QStringLiteral("alt \U0001F600 text")},
        {QStringLiteral("![remote](https://example.org/pic.png)"), QStringLiteral("remote")},
        {QStringLiteral("![outside](../../../pic.png)"), QStringLiteral("outside")},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("x\n") + c.text + QStringLiteral("\ny");
        renderNote(text, 0);
        // Two characters for "x" and its break, two more for "![". The emoji counts as two units
        // in alt.size(), so the end falls right after the last letter.
        const qsizetype altStart = 4;
        const qsizetype altEnd = altStart + c.alt.size();
        for (qsizetype at = 2; at < 2 + c.text.size(); ++at) {
            const bool inAlt = at >= altStart && at < altEnd;
            EXPECT_EQ(isHidden(at), !inAlt) << c.text.toStdString() << " at " << at;
            if (inAlt) {
                EXPECT_TRUE(hasColor(at, palette().cLink())) << at;
            }
            EXPECT_FALSE(imageUrl(at));
        }
    }
}

TEST_F(ImageStylerTest, AnImageWithoutBracketsStaysDim)
{
    const QString text = QStringLiteral("!(pic.png)");
    // The store starts without attributes, so the dim colour found below can come from applyLink
    // alone.
    StyleStore store(text, TextAttributes());
    const RenderPalette colors = palette();
    // The picture does exist beside the note. That no URL is set is therefore due to the absent
    // brackets, not to a failed lookup.
    const ImageFileResolver images(&index, vault.url(QStringLiteral("notes/note.md")), {vault.root()});
    const RenderPass pass{store, text, text.size(), 0, {0, 0}, RenderTier::full, 1.0, 600, colors, nullptr, &images};
    Span span;
    span.kind = SpanKinds::Image{QStringLiteral("pic.png"), QString()};
    span.range = {0, text.size()};
    ImageStyler::applyLink(span, QStringLiteral("pic.png"), pass);
    for (qsizetype at = 0; at < text.size(); ++at) {
        EXPECT_EQ(*store.value<PaletteColor>(at, AttributeKey::foreground), colors.cDim()) << at;
        EXPECT_FALSE(store.isHidden(at));
        EXPECT_FALSE(store.value<QUrl>(at, AttributeKey::wikiImage));
    }
}

struct EmbedCase {
    const char16_t* embed;
    // Zero or more also means that the embed is focused, which changes the expected colours and
    // marks.
    qsizetype caretOffset; // into the embed's line; -1: the caret elsewhere
    const char* file;      // the file found, or none
    // The number as written, even when it is wider than the column: 2000 stays 2000 while the line
    // height is worked out for 600.
    std::optional<double> width;
    double lineHeight; // 0: the normal paragraph
};

class EmbedTest : public ImageStylerTest, public testing::WithParamInterface<EmbedCase> {};

TEST_P(EmbedTest, FileWidthMarksAndLineHeight)
{
    const EmbedCase& c = GetParam();
    // Photo.png alone gets a size. The embeds of the other two pictures are found but keep a
    // normal line.
    recordSize(QStringLiteral("img/Photo.png"), QSizeF(1200, 800));
    const QString embed = QString::fromUtf16(c.embed);
    const QString text = QStringLiteral("x\n") + embed + QStringLiteral("\ny");
    renderNote(text, c.caretOffset < 0 ? 0 : 2 + c.caretOffset);
    const qsizetype first = 2;
    const qsizetype last = 2 + embed.size() - 1;
    const bool focused = c.caretOffset >= 0;
    // The first "!" and the last "]" stand for the whole embed: a range that is one short at
    // either end would fail.
    for (const qsizetype at : {first, last}) {
        if (c.file) {
            ASSERT_TRUE(imageUrl(at)) << at;
            EXPECT_EQ(*imageUrl(at), fileURL(QString::fromLatin1(c.file)));
            // With the caret on the line the text shows in the link colour, but the URL stays. A
            // Markdown image loses its URL in that case.
            EXPECT_EQ(isClear(at), !focused);
            if (focused) {
                EXPECT_TRUE(hasColor(at, palette().cLink()));
            }
            EXPECT_FALSE(isBroken(at));
        } else {
            EXPECT_FALSE(imageUrl(at));
            // The broken mark is dropped while the line is being edited, and the text then takes
            // the link colour instead of the faint one.
            EXPECT_EQ(isBroken(at), !focused);
            EXPECT_TRUE(hasColor(at, focused ? palette().cLink() : SystemColors::tertiaryLabel())) << at;
        }
        // Turns the pointer into an optional, so that "no width set" compares equal to nullopt.
        // Words, "inf", "nan" and an empty part set none.
        EXPECT_EQ(imageWidth(at) ? std::optional<double>(*imageWidth(at)) : std::nullopt, c.width);
    }
    ParagraphStyle expected = baseParagraph();
    if (c.lineHeight > 0) {
        // An embed keeps its reserved height even with the caret on it, as the focused case with
        // 267 shows.
        expected = ParagraphStyle();
        expected.minimumLineHeight = c.lineHeight;
        expected.maximumLineHeight = c.lineHeight;
    }
    EXPECT_EQ(paragraph(first), expected);
    EXPECT_EQ(paragraph(0), baseParagraph());
}

// Photo.png is 1200 x 800 in a 600-point column.
INSTANTIATE_TEST_SUITE_P(Embeds, EmbedTest, testing::Values(
    EmbedCase{u"![[photo.png|400]]", -1, "img/Photo.png", 400, 267},   // 800 x 400 / 1200, rounded up
    EmbedCase{u"![[photo.png|2000]]", -1, "img/Photo.png", 2000, 400}, // the column wins
    EmbedCase{u"![[photo.png]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|400x300]]", -1, "img/Photo.png", 400, 267},
    EmbedCase{u"![[ PHOTO.PNG |400]]", -1, "img/Photo.png", 400, 267}, // letter case through the index
    EmbedCase{u"![[photo.png|]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|inf]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|nan]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|wide]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|x]]", -1, "img/Photo.png", std::nullopt, 400},
    EmbedCase{u"![[photo.png|400]]", 3, "img/Photo.png", 400, 267}, // focused: the image still known
    EmbedCase{u"![[pic.png]]", -1, "notes/pic.png", std::nullopt, 0},  // beside the note, size unknown
    EmbedCase{u"![[sub/deep.png]]", -1, "notes/sub/deep.png", std::nullopt, 0},
    EmbedCase{u"![[missing.png]]", -1, nullptr, std::nullopt, 0},
    EmbedCase{u"![[missing.png]]", 4, nullptr, std::nullopt, 0},
    EmbedCase{u"![[|]]", -1, nullptr, std::nullopt, 0},
    EmbedCase{u"![[../../etc/passwd.png]]", -1, nullptr, std::nullopt, 0}));

// A file the renderer's own loader could not decode shows its text with the
// missing mark; a loader that never tried it, or none, leaves it drawn.
TEST_F(ImageStylerTest, OnlyTheRenderersOwnLoaderMarksAFileUnreadable)
{
    const QString text = QStringLiteral("x\n![[pic.png]]\n![b](pic.png)");
    ImageLoader tried(ImageLoader::Mode::synchronous);
    // The attempt has to come before the rendering: its failure stays in this loader's cache,
    // where the styling finds it.
    ASSERT_FALSE(tried.image(*ImageFile::stat(vault.path(QStringLiteral("notes/pic.png"))))->isValid())
        << "an empty file decodes to nothing";
    const ImageLoader untried(ImageLoader::Mode::synchronous);
    struct Case {
        const char* label;
        const ImageLoader* loader;
        bool broken;
    };
    // The untried loader must leave both forms unmarked. This shows that rendering looks at
    // earlier results and does not decode, since decoding the empty file would mark it.
    for (const Case& c : {Case{"the loader that failed", &tried, true}, Case{"another loader", &untried, false},
                          Case{"no loader", nullptr, false}}) {
        renderWith(c.loader, text, 0);
        EXPECT_EQ(isBroken(2), c.broken) << c.label;
        // The Markdown form of the same picture carries the mark as well.
        EXPECT_EQ(isBroken(text.indexOf(QStringLiteral("![b"))), c.broken) << c.label;
    }
}

// The sizes measured by the views drawing with the renderer's own loader
// reserve an embed's line; another loader's measurements, or none, do not.
TEST_F(ImageStylerTest, OnlyTheRenderersOwnLoaderReservesAnEmbedsLine)
{
    const QString text = QStringLiteral("x\n![[pic.png]]\ny");
    // Goes into the fixture's loader, not into the other one made below.
    recordSize(QStringLiteral("notes/pic.png"), QSizeF(1200, 800));
    const ImageLoader other(ImageLoader::Mode::synchronous);
    ParagraphStyle room;
    room.minimumLineHeight = 400;
    room.maximumLineHeight = 400;
    struct Case {
        const char* label;
        const ImageLoader* loader;
        ParagraphStyle line;
    };
    for (const Case& c : {Case{"the loader that measured it", &loader, room}, Case{"another loader", &other, baseParagraph()},
                          Case{"no loader", nullptr, baseParagraph()}}) {
        renderWith(c.loader, text, 0);
        // The picture is found in all three cases, so a different line height can come just from
        // the recorded size.
        ASSERT_TRUE(imageUrl(2)) << c.label;
        EXPECT_EQ(paragraph(2), c.line) << c.label;
    }
}

TEST_F(ImageStylerTest, NamesWithASlashNeedTheNotesLocation)
{
    const QString text = QStringLiteral("x\n![[sub/deep.png]]\n![[pic.png]]\n![[photo.png]]");
    // Without the note's URL the relative path has no starting point. "pic.png" has no slash but
    // is not in the index either, so it is lost too, while "photo.png" is still found there.
    renderNote(text, 0, false);
    EXPECT_TRUE(isBroken(2));
    EXPECT_TRUE(isBroken(text.indexOf(QStringLiteral("![[pic"))));
    EXPECT_FALSE(isBroken(text.indexOf(QStringLiteral("![[photo"))));
    renderNote(text, 0, true);
    EXPECT_FALSE(isBroken(2));
    EXPECT_FALSE(isBroken(text.indexOf(QStringLiteral("![[pic"))));
}

// The width used is the smallest of the natural, the asked and the available one, and the height
// follows in proportion, rounded up. For 1200 x 800 asked at 400 that is 266.67, so 267. A picture
// of 300 asked at 900 stays at 300. A side of zero or less gives no height, which also keeps the
// proportion from dividing by zero.
TEST(EmbedLineHeight, ScaledDownOnlyAndRoundedUp)
{
    const struct {
        QSizeF natural;
        std::optional<double> width;
        double available;
        std::optional<double> height;
    } cases[] = {
        {{1200, 800}, 400, 600, 267},
        {{1200, 800}, 2000, 600, 400},
        {{1200, 800}, std::nullopt, 600, 400},
        {{300, 200}, std::nullopt, 600, 200},  // never scaled up
        {{300, 200}, 900, 600, 200},
        {{300, 201}, 150, 600, 101},           // 100.5 rounded up
        {{300, 200}, 299.99, 600, 200},        // 199.99... rounded up
        {{0, 200}, std::nullopt, 600, std::nullopt},
        {{300, 0}, std::nullopt, 600, std::nullopt},
        {{-3, -2}, std::nullopt, 600, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageStyler::embedLineHeight(c.natural, c.width, c.available), c.height)
            << c.natural.width() << "x" << c.natural.height();
}

TEST_F(ImageStylerTest, AReplacedImageIsMeasuredAfresh)
{
    const QString text = QStringLiteral("x\n![[photo.png]]\ny");
    recordSize(QStringLiteral("img/Photo.png"), QSizeF(1200, 800));
    renderNote(text, 0);
    EXPECT_DOUBLE_EQ(paragraph(2).minimumLineHeight, 400);
    QFile file(vault.path(QStringLiteral("img/Photo.png")));
    // The new content has another length, so the file can be told from the old one even when both
    // were written within one tick of the clock.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("another picture");
    // Closed before rendering, so that the new length is on disk when the styling looks at the
    // file.
    file.close();
    renderNote(text, 0);
    EXPECT_EQ(paragraph(2), baseParagraph()); // unknown until the views measure it
    // Recorded against the new file. At 300 wide it fits the column, so its full height of 150 is
    // used.
    recordSize(QStringLiteral("img/Photo.png"), QSizeF(300, 150));
    renderNote(text, 0);
    EXPECT_DOUBLE_EQ(paragraph(2).minimumLineHeight, 150);
}

// The owning view's image state is part of the styling: a new index restyles
// the whole text at the next pass, even when the text is the same.
TEST_F(ImageStylerTest, ANewIndexRestylesTheEmbeds)
{
    const QString text = QStringLiteral("x\n![[photo.png]]\ny");
    target = std::make_unique<TestRenderTarget>();
    target->textValue = text;
    // Built by hand because renderNote would make a new renderer each time. This test needs the
    // same renderer, target and text for both passes, with the index as the one difference.
    renderer = std::make_unique<WYSIWYGRenderer>(*prefs);
    renderer->setImageRoots({vault.root()});
    renderer->render(*target);
    EXPECT_TRUE(isBroken(2));
    renderer->setImageIndex(index);
    renderer->render(*target);
    EXPECT_FALSE(isBroken(2));
    // The same lookup is open to callers outside the styling and must agree with what was styled.
    // The result is dereferenced, so the name has to be found.
    EXPECT_EQ(renderer->resolveImageURL(QStringLiteral("photo.png"))->url, fileURL(QStringLiteral("img/Photo.png")));
}

} // namespace
