#pragma once

#include "MirelNotes/Windows/ImagePreviewView.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotes/Windows/WindowFrameAutosave.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "App/Editor/TestImages.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

// An image preview window of the test's own over a folder of pictures: three
// good ones of different sizes, a file that is no image and an animated GIF.
class ImagePreviewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test's window opens at the default frame, whatever an earlier one saved.
        standardDefaults->remove(WindowFrameAutosave::key(ImagePreviewWindowController::autosaveName));
        write(QStringLiteral("a.png"), TestImages::png({400, 300}, Qt::darkCyan));
        write(QStringLiteral("b.png"), TestImages::png({1600, 1200}, Qt::darkRed));
        write(QStringLiteral("c.png"), TestImages::png({200, 800}, Qt::darkGreen));
        write(QStringLiteral("bad.png"), QByteArrayLiteral("not an image at all"));
        write(QStringLiteral("anim.gif"), TestImages::animatedGif({120, 80}));
    }

    void TearDown() override
    {
        if (QWidget* window = preview.window())
            window->hide();
        focusElsewhere();
    }

    // The offscreen platform keeps a hidden window as the focus window, so
    // showing it again would not activate it, as a window manager does: another
    // window takes the focus in between.
    static void focusElsewhere()
    {
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return elsewhere.isActiveWindow(); }, 1000));
    }

    ImagePreviewWindowController& controller() { return preview; }
    QWidget& window() const { return *preview.window(); }
    ImagePreviewView& view() const { return *preview.view(); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(vault.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QList<QUrl> urls(std::initializer_list<const char*> names) const
    {
        QList<QUrl> list;
        for (const char* name : names)
            list.append(vault.url(QString::fromLatin1(name)));
        return list;
    }

    // Shows the window and lets the first image load and the fit report back.
    ImagePreviewView& show(const QList<QUrl>& list, int index, bool animated = false,
                           std::function<void()> returnFocus = {})
    {
        controller().show(list, index, animated, std::move(returnFocus));
        settle();
        return view();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A key as the user types it: to the widget that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "the window is not active";
        ASSERT_TRUE(view().isAncestorOf(target) || target == &view());
        QTest::keyClick(target, key, modifiers);
        settle();
    }

    TempVault vault;
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    ImagePreviewWindowController preview{*standardDefaults};
};
