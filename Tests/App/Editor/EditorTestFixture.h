#pragma once

#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/StoreTestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Reaches the store's private check of the open file, as its own tests do.
class NoteStoreTestAccess {
public:
    static void open(NoteStore& store, const QUrl& url)
    {
        store.m_selectedURL = url;
        store.syncFromDisk(url);
    }
    // The check reads the file off the GUI thread: its outcome is awaited.
    static void checkOpenFile(NoteStore& store)
    {
        store.reloadCurrentFileIfChanged();
        EXPECT_TRUE(QTest::qWaitFor([&store] { return !store.m_editing.isCheckingFile(); }, 10'000));
    }
};

// A note store on a temporary vault with the editor's histories installed,
// the renderer's preferences pinned (DejaVu fonts, light theme) and a shared
// UI state. Editors are real widgets, driven with key events.
class EditorFixture : public StoreTestFixture {
protected:
    // The editors draw their pictures with a loader in that mode.
    explicit EditorFixture(ImageLoader::Mode images = ImageLoader::Mode::background)
        : StoreTestFixture(QStringLiteral("EditorTests"), TextUndoHandle::factory())
        , imageLoader(images)
    {
    }

    void SetUp() override
    {
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
        appState = std::make_unique<AppState>();
    }

    void TearDown() override
    {
        editors.clear();
        store.reset();
    }

    // Writes bytes as another program would, dated a while ago so the store
    // takes them at once instead of waiting for the write to settle.
    void writeFile(const QString& name, const QByteArray& bytes, int secondsAgo = 10) const
    {
        QFile file(vault.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(vault.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A store with the note open.
    void openNote(const QString& name, const QByteArray& bytes)
    {
        writeFile(name, bytes);
        makeStore();
        NoteStoreTestAccess::open(*store, vault.url(name));
    }

    // An editor bound to the store's open note, shown so that it lays out.
    MarkdownEditorView& storeEditor(const EditorOptions& options = {}, EditorCreation creation = {})
    {
        if (!creation.fileUndoManager && store->selectedURL())
            creation.fileUndoManager = store->undoManager(*store->selectedURL());
        auto editor =
            std::make_unique<MarkdownEditorView>(*appState, textViews(), store->editingContent(), options, std::move(creation));
        EditorBinding::bindToNoteStore(*editor, *store);
        return show(std::move(editor));
    }

    MarkdownEditorView& documentEditor(const std::shared_ptr<SharedDocument>& document, EditorOptions options = {})
    {
        options.isSticky = true;
        EditorCreation creation;
        creation.fileUndoManager = document->undoHandle();
        auto editor = std::make_unique<MarkdownEditorView>(*appState, textViews(), document->text(), options, std::move(creation));
        EditorBinding::bindToDocument(*editor, document);
        return show(std::move(editor));
    }

    // What the editors draw with: the pinned preferences and the loader.
    TextViewServices textViews() { return {*prefs, imageLoader}; }

    MarkdownEditorView& show(std::unique_ptr<MarkdownEditorView> editor)
    {
        editor->resize(640, 480);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editors.push_back(std::move(editor));
        return *editors.back();
    }

    static void caret(EditorTextView& view, qsizetype position) { view.setSelection(TextSelection::caret(position)); }
    static void type(EditorTextView& view, const QString& text) { QTest::keyClicks(&view, text); }

    std::unique_ptr<AppState> appState;
    ImageLoader imageLoader;
    std::vector<std::unique_ptr<MarkdownEditorView>> editors;
};
