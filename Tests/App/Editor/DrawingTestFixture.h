#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Editor/EditorDrawing.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Real editor views on their own preferences (DejaVu fonts, light theme), a
// 40 px gutter, painted offscreen (or on the test's X server); the shapes of
// the last paint are read back.
template <typename Base>
class DrawingFixtureOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("drawing.") + QUuid::createUuid().toString(QUuid::Id128));
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
        appState = std::make_unique<AppState>();
    }

    void TearDown() override
    {
        views.clear();
        appState.reset();
    }

    static EditorOptions editing(int margin = 20)
    {
        EditorOptions options;
        options.editorMargin = margin;
        options.editorVerticalInset = 8;
        return options;
    }

    // What the views draw with: their preferences and the loader.
    TextViewServices textViews() { return {*prefs, imageLoader}; }

    EditorTextView& makeView(const QString& text, EditorOptions options = editing(), QSize size = QSize(640, 480))
    {
        auto view = std::make_unique<EditorTextView>(*appState, textViews(), options);
        view->resize(size);
        view->loadText(text);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setSelection(TextSelection::caret(0));
        view->fullRender();
        view->verticalScrollBar()->setValue(0);
        views.push_back(std::move(view));
        return *views.back();
    }

    // A full paint of the viewport; the frame's shapes.
    static const DrawList& paint(EditorTextView& view, QPixmap* picture = nullptr)
    {
        const QPixmap grabbed = view.viewport()->grab();
        if (picture)
            *picture = grabbed;
        return view.drawing().lastFrame();
    }

    // A paint of part of the viewport only (viewport coordinates).
    static const DrawList& paintPart(EditorTextView& view, const QRect& part)
    {
        view.viewport()->grab(part);
        return view.drawing().lastFrame();
    }

    static void save(const QPixmap& picture, const QString& name)
    {
        EXPECT_TRUE(picture.save(MirelTest::screenshotPath(name)));
    }

    // Where Qt put the first line of the block holding position, in document coordinates.
    static QRectF firstLineOfBlock(const EditorTextView& view, qsizetype position)
    {
        const QTextBlock block = view.document()->findBlock(int(position));
        const QRectF blockRect = view.document()->documentLayout()->blockBoundingRect(block);
        return block.layout()->lineAt(0).rect().translated(blockRect.topLeft());
    }

    // The x of the caret before position on its line, in document coordinates.
    static double xOf(const EditorTextView& view, qsizetype position)
    {
        const QTextBlock block = view.document()->findBlock(int(position));
        const QPointF origin = view.document()->documentLayout()->blockBoundingRect(block).topLeft();
        const int inBlock = int(position - block.position());
        return origin.x() + block.layout()->lineForTextPosition(inBlock).cursorToX(inBlock);
    }

    static QTextLine firstTextLine(const EditorTextView& view, qsizetype position)
    {
        return view.document()->findBlock(int(position)).layout()->lineAt(0);
    }

    // A note with every decorated construct; the caret stays on its first
    // line so every construct shows rendered.
    static QString fixtureNote()
    {
        return QStringLiteral(
            "# Drawing fixture\n"
            "> [!tip] A tip\n"
            "> with a second line\n"
            "\n"
            "> A plain quote without a type\n"
            "\n"
            "```python\n"
            "def f():\n"
            "    return 1\n"
            "```\n"
            "\n"
            "```\n"
            "no language here\n"
            "```\n"
            "\n"
            "Some `inline code that is long enough to wrap across the line in a narrow view` here.\n"
            "\n"
            "---\n"
            "\n"
            "- first bullet\n"
            "  - nested bullet\n"
            "    - deeper bullet\n"
            "\n"
            "- [ ] open task\n"
            "- [x] done task\n"
            "- [-] partial task\n"
            "\n"
            "| Name | Notes | Size |\n"
            "|------|-------|------|\n"
            "| one | short | 1 |\n"
            "| two | a cell text that is far too long to fit in its column, so it is cut off with an ellipsis on "
            "its last visible line | 2 |\n"
            "| three | short | 3 |\n"
            "| four | | 4 |\n"
            "\n"
            "\tTabbed and spaced text\u00A0with a no-break space.\n");
    }

    // The first position of needle in the view's text.
    static qsizetype at(const EditorTextView& view, const QString& needle)
    {
        const qsizetype found = view.text().indexOf(needle);
        EXPECT_GE(found, 0) << qPrintable(needle);
        return found;
    }

    // Tall enough to show the whole fixture note.
    static constexpr QSize tall = QSize(640, 1100);

    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<AppState> appState;
    // Pictures load at once, so the first paint after a render draws them.
    ImageLoader imageLoader{ImageLoader::Mode::synchronous};
    std::vector<std::unique_ptr<EditorTextView>> views;
};

using DrawingFixture = DrawingFixtureOn<::testing::Test>;
