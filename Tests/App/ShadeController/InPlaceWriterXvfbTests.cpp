// A note shown in a shade tab and a sticky note at once, on a private X
// server with openbox, typed into with real keys while a second process
// rewrites the note twenty times a second, in place or by renaming a new file
// over it.
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/ShadeController/StickyNotes.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The other program: `count` writes, 50 ms apart. Even writes append a line
// "o<n>"; odd ones rewrite the line appended just before into "o<n-1>r<n>",
// near the file's end. In place it opens the note for update, empties it and
// writes the new bytes (for a moment the file is empty or short); atomically
// it renames a new file over the note. It reads the note just before each
// write, as such programs do, so a write of the user's landing in between is
// the only thing it can undo.
const char* const writerScript = R"PY(
import os, sys, time
path, count, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for n in range(count):
    with open(path, 'rb') as f:
        text = f.read()
    if n % 2 == 0:
        text = text + b'o%d\n' % n
    else:
        text = text.replace(b'\no%d\n' % (n - 1), b'\no%dr%d\n' % (n - 1, n), 1)
    if mode == 'inplace':
        with open(path, 'r+b') as f:
            f.truncate(0)
            f.write(text)
    else:
        temporary = path + '.writer'
        with open(temporary, 'wb') as f:
            f.write(text)
        os.replace(temporary, path)
    time.sleep(0.05)
)PY";

QByteArray noteBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InPlaceWriterOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        makePrefs(QStringLiteral("inplace.x11."));
        prefs->setFloatingTransparent(false);
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
    }

    void TearDown() override
    {
        closeShade();
        if (writer.state() != QProcess::NotRunning) {
            writer.terminate();
            if (!writer.waitForFinished(5000))
                writer.kill();
            writer.waitForFinished();
        }
        openbox.reset();
    }

    ShadeWindowController& make()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        ShadeHooks hooks;
        hooks.lastHotkeyPressTime = [] { return quint32(0); };
        return makeShade(options, hooks);
    }

    bool keys(std::initializer_list<QString> words) const { return server().xdotool(QStringList(words)); }

    // Puts the keys in `view` without moving its caret, as coming back to a
    // window does, and waits until it has them.
    static bool focus(QWidget& window, EditorTextView& view)
    {
        window.activateWindow();
        window.raise();
        view.setFocus(Qt::ActiveWindowFocusReason);
        return waitUntil([&] { return QApplication::focusWidget() == &view && window.isActiveWindow(); }, 10000);
    }

    void startWriter(const QString& path, int writes, const QString& mode)
    {
        writer.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(writerScript), path, QString::number(writes), mode});
        ASSERT_TRUE(writer.waitForStarted());
    }

    AppDelegate delegate{MirelTest::settings()};
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    QProcess writer;
};

// Lines typed alternately in the shade's tab (under "tab:") and in the sticky
// note (under "sticky:"), one view's caret left where it was while the other
// types, while the other program appends and rewrites its lines at the end.
// Nothing overlaps: every typed line and every one of the other program's
// writes ends up in the note, in its place, and no conflict copy is made.
TEST_F(InPlaceWriterOnX11, LinesTypedInATabAndAStickyNoteAndTheOtherProgramsLinesAllStay)
{
    for (const QString& mode : {QStringLiteral("inplace"), QStringLiteral("atomic")}) {
        SCOPED_TRACE(mode.toStdString());
        const QString name = QStringLiteral("Storm-%1").arg(mode);
        const QString path = QDir(vault.path()).filePath(name + QStringLiteral(".md"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("# Storm\ntab:\nsticky:\n---\n");
        }
        const QUrl url = QUrl::fromLocalFile(path);
        ShadeWindowController& shade = make();
        NoteStore& store = services->noteStore();
        store.tabs().openTab(url);
        shade.expandShade(true);
        ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
        EditorTextView* tabView = nullptr;
        for (MarkdownEditorView* candidate : shade.window().findChildren<MarkdownEditorView*>()) {
            if (candidate->isVisible())
                tabView = candidate->textView();
        }
        ASSERT_NE(tabView, nullptr) << "the note's tab shows no editor";
        shade.stickyNoteCoordinator()->openURLAsFloatingNote(url, 0);
        StickyNoteWindowController* opened = nullptr;
        for (StickyNoteWindowController* each : shade.stickyNotes().stickyNotes()) {
            if (each->fileContent().url() == url)
                opened = each;
        }
        ASSERT_NE(opened, nullptr) << "no sticky note on the note";
        StickyNoteWindowController& note = *opened;
        ASSERT_TRUE(note.fileContent().sharedDocument()->isManaged()) << "the shade holds the note as well";
        EditorTextView* stickyView = note.contentView().editor()->textView();

        // Each view's caret goes to the end of its heading line once.
        ASSERT_TRUE(focus(shade.window(), *tabView));
        ASSERT_TRUE(keys({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("End")}));
        ASSERT_TRUE(focus(*note.window(), *stickyView));
        ASSERT_TRUE(keys({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"),
                          QStringLiteral("End")}));

        const int writes = 200;
        startWriter(path, writes, mode);
        QStringList tabLines;
        QStringList stickyLines;
        for (int line = 0; writer.state() != QProcess::NotRunning; ++line) {
            const bool inTab = line % 2 == 0;
            QStringList& lines = inTab ? tabLines : stickyLines;
            const QString word = QStringLiteral("%1%2z").arg(QChar(inTab ? u't' : u's')).arg(lines.size());
            ASSERT_TRUE(inTab ? focus(shade.window(), *tabView) : focus(*note.window(), *stickyView));
            ASSERT_TRUE(keys({QStringLiteral("key"), QStringLiteral("Return")}));
            ASSERT_TRUE(keys({QStringLiteral("type"), word}));
            lines.append(word);
            EXPECT_TRUE(waitUntil([&] { return noteBytes(path).contains('\n' + word.toUtf8()); }, 10000))
                << word.toStdString() << " did not reach the file: " << noteBytes(path).toStdString() << "\nthe tab shows "
                << tabView->text().toStdString() << "\nthe sticky note shows " << stickyView->text().toStdString();
        }
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        ASSERT_GT(tabLines.size() + stickyLines.size(), 6) << "the run was too short to mean anything";

        QByteArray expected = "# Storm\ntab:\n";
        for (const QString& word : std::as_const(tabLines))
            expected += word.toUtf8() + '\n';
        expected += "sticky:\n";
        for (const QString& word : std::as_const(stickyLines))
            expected += word.toUtf8() + '\n';
        expected += "---\n";
        for (int n = 0; n < writes; n += 2)
            expected += n + 1 < writes ? QStringLiteral("o%1r%2\n").arg(n).arg(n + 1).toUtf8() : QStringLiteral("o%1\n").arg(n).toUtf8();
        waitUntil([&] { return noteBytes(path) == expected; }, 20000);
        store.flushPendingWrites();
        EXPECT_EQ(noteBytes(path).toStdString(), expected.toStdString());
        EXPECT_EQ(QDir(vault.path()).entryList({name + QStringLiteral(" (conflict *")}, QDir::Files), QStringList())
            << "a conflict copy was made of changes that do not overlap";
        client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("inplace-writer-") + mode));
        closeShade();
    }
}

} // namespace
