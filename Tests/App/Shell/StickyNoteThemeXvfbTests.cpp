// A sticky note of the running application under a desktop's window manager
// while the user picks another theme in the preferences window: the note's
// heading is drawn in the new theme's ink at once, without a click.
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Preferences/ThemeListRow.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/ShadeController/StickyNoteCoordinator.h"
#include "MirelNotes/ShadeController/StickyNotes.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

// One switch of the theme, from the one the note was made under.
struct ThemeSwitch {
    const char* name;
    Theme from;
    Theme to;
    // The user clicked into the note's body before opening the preferences:
    // the caret left the heading.
    bool clickedIntoTheBody;
};

void PrintTo(const ThemeSwitch& change, std::ostream* out)
{
    *out << change.name;
}

// How far apart two colours are, channel by channel.
int distance(QColor one, QColor other)
{
    return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green())
        + std::abs(one.blue() - other.blue());
}

// The pixels of `area` drawn in `ink` (the cores of a glyph's strokes; their
// smoothed edges blend into the ground), where the ground is far from it.
int inkPixels(const QImage& image, const QRect& area, QColor ink)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (distance(image.pixelColor(x, y), ink) < 60)
                ++count;
        }
    }
    return count;
}

class StickyNoteThemeOnX11 : public XvfbAppTest, public testing::WithParamInterface<ThemeSwitch> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        QFile file(notePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Groceries\n\nmilk and bread\n");
        file.close();
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(),
                                                 QStringLiteral("sticky.theme.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        delegate->prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        if (GetParam().from != delegate->prefs().theme())
            delegate->prefs().setTheme(GetParam().from);
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr);
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    QString notePath() const { return QDir(vault.path()).filePath(QStringLiteral("Groceries.md")); }

    bool clickAt(const QWidget& widget, QPoint local) const
    {
        const QPoint at = widget.mapToGlobal(local);
        return server().xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    // The note made from the shade's note as a sticky note; null, with the
    // failure recorded, when it does not show.
    StickyNoteWindowController* makeStickyNote() const
    {
        shade->stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(notePath()), 0);
        if (shade->stickyNotes().stickyNotes().size() != 1) {
            ADD_FAILURE() << "one sticky note opens";
            return nullptr;
        }
        StickyNoteWindowController* note = shade->stickyNotes().stickyNotes().first();
        if (!waitUntil([&] { return note->window()->isVisible() && editorOf(*note); })) {
            ADD_FAILURE() << "the sticky note shows its editor " << note->window()->isVisible() << bool(editorOf(*note));
            return nullptr;
        }
        return note;
    }

    static EditorTextView* editorOf(StickyNoteWindowController& note)
    {
        MarkdownEditorView* editor = note.contentView().editor();
        return editor ? editor->textView() : nullptr;
    }

    // The row of `theme` in the preferences window's list, once it shows.
    ThemeListRow* themeRow(Theme theme) const
    {
        if (!delegate->preferencesWindow())
            return nullptr;
        for (ThemeListRow* row : delegate->preferencesWindow()->window().findChildren<ThemeListRow*>()) {
            if (row->theme() == theme && row->isVisible())
                return row;
        }
        return nullptr;
    }

    // The characters [from, to) of one line of the note, in its window.
    static QRect textInWindow(EditorTextView& view, int from, int to)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(from);
        const QRect start = view.cursorRect(cursor);
        cursor.setPosition(to);
        const QRect end = view.cursorRect(cursor);
        const QRect inViewport(QPoint(start.left(), start.top()), QPoint(end.right(), end.bottom()));
        return QRect(view.viewport()->mapTo(view.window(), inViewport.topLeft()), inViewport.size());
    }

    QTemporaryDir vault;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
};

TEST_P(StickyNoteThemeOnX11, TheHeadingTakesTheNewThemesInkAtOnce)
{
    const ThemeSwitch change = GetParam();
    StickyNoteWindowController* note = makeStickyNote();
    ASSERT_NE(note, nullptr);
    EditorTextView& view = *editorOf(*note);
    if (change.clickedIntoTheBody) {
        // On a busy machine the window manager may still be mapping the note
        // at the first click: the user clicks again.
        const auto inTheBody = [&] { return view.hasFocus() && view.textCursor().blockNumber() > 0; };
        for (int attempt = 0; attempt < 5 && !inTheBody(); ++attempt) {
            ASSERT_TRUE(clickAt(view, view.rect().center()));
            waitUntil(inTheBody, 2000);
        }
        ASSERT_TRUE(inTheBody());
    }
    delegate->openPreferences();
    ASSERT_TRUE(waitUntil([&] { return themeRow(change.to) && delegate->preferencesWindow()->window().isActiveWindow(); }));
    // The window manager may still be placing the window at the first click:
    // the user clicks again.
    const auto picked = [&] { return delegate->prefs().theme() == change.to; };
    for (int attempt = 0; attempt < 5 && !picked(); ++attempt) {
        ThemeListRow& row = *themeRow(change.to);
        ASSERT_TRUE(clickAt(row, row.rect().center()));
        waitUntil(picked, 1000);
    }
    ASSERT_TRUE(picked());

    const QColor ink = QtStyleConversion::toQColor(RenderPalette(delegate->prefs(), 0).themeColors().foreground);
    const QColor oldInk = QtStyleConversion::toQColor(palette(change.from).foreground);
    const QColor ground = note->contentView().backgroundColor();
    ASSERT_GT(distance(ink, ground), 300) << "the ink stands off the note's ground";
    ASSERT_GT(distance(ink, oldInk), 300) << "the two themes' inks are told apart";
    // The words alone, not the heading's marks: "Groceries" and "milk and bread".
    const QRect heading = textInWindow(view, 2, 11);
    const QRect body = textInWindow(view, 13, 27);
    // The note as it draws itself now, under the preferences window that
    // keeps the keys. The grab waits for the drawing: the body's ink shows the
    // note was drawn under the new theme; the heading's must show with it.
    QImage shot;
    waitUntil([&] {
        shot = note->window()->grab().toImage();
        return inkPixels(shot, body, ink) > 20;
    });
    shot.save(MirelTest::screenshotPath(QStringLiteral("sticky-note-theme-%1").arg(QLatin1String(change.name))));
    EXPECT_GT(inkPixels(shot, body, ink), 20) << "the body in the new ink";
    EXPECT_GT(inkPixels(shot, heading, ink), 20) << "the heading in the new ink";
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, StickyNoteThemeOnX11,
    testing::Values(ThemeSwitch{"DarkToLight", Theme::dark, Theme::light, false},
                    ThemeSwitch{"DarkToLightFromTheNote", Theme::dark, Theme::light, true},
                    ThemeSwitch{"LightToDark", Theme::light, Theme::dark, false},
                    ThemeSwitch{"LightToDarkFromTheNote", Theme::light, Theme::dark, true}),
    [](const testing::TestParamInfo<ThemeSwitch>& change) { return std::string(change.param.name); });

} // namespace
