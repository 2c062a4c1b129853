#pragma once

#include "MirelNotes/Preview/PreviewProps.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Every preview back end, the default first, for tests run once per back end.
inline constexpr PreviewBackend everyPreviewBackend[] = {PreviewBackend::visiblePart, PreviewBackend::wholeNote,
                                                        PreviewBackend::virtualText};

// The back end's name in a test's name.
inline std::string previewBackendTestName(const testing::TestParamInfo<PreviewBackend>& info)
{
    switch (info.param) {
    case PreviewBackend::wholeNote: return "WholeNote";
    case PreviewBackend::visiblePart: return "VisiblePart";
    case PreviewBackend::virtualText: return "Viewport";
    }
    return "Unknown";
}

// Counts rendererDidRender posts, by sender.
class RenderCounter : public QObject {
public:
    RenderCounter()
    {
        NotificationCenter::defaultCenter().addObserver(Notifications::rendererDidRender, this,
                                                        [this](const QVariantMap& info, QObject* sender) {
                                                            senders.push_back(sender);
                                                            ms.push_back(info.value(QStringLiteral("ms")));
                                                        });
    }
    int count() const { return int(senders.size()); }
    int countFrom(const QObject* sender) const { return int(std::count(senders.begin(), senders.end(), sender)); }
    void clear()
    {
        senders.clear();
        ms.clear();
    }

    std::vector<QObject*> senders;
    std::vector<QVariant> ms;
};

// Preferences of a private suite with the DejaVu fonts and the light theme,
// for the views a test makes; background scans and passes are awaited with
// settle().
class PreviewFixture : public testing::Test {
protected:
    // Made before the members of a derived fixture, which may hold views.
    PreviewFixture()
        : prefs(std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("PreviewTests.%1").arg(++counter())))
    {
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
    }
    void TearDown() override
    {
        settle();
    }

    // Lets every background scan and tokenize finish and hand its result back.
    static void settle() { MirelTest::settle({.waitForWorkers = true}); }

    static PreviewProps propsFor(const QString& text, const QString& themeID = QStringLiteral("light"))
    {
        PreviewProps props;
        props.text = text;
        props.themeID = themeID;
        props.editorMargin = 10;
        props.editorVerticalInset = 24;
        return props;
    }

    // Lines "line 0" … "line n-1", some of them long enough to wrap.
    static QString numberedLines(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("line %1 with some **bold** words\n").arg(i);
        return text;
    }

    // A note with every construct the renderer styles.
    static QString constructsNote()
    {
        QFile file(MirelTest::sourceDir() + QStringLiteral("/Tests/App/Preview/fixtures/preview-constructs.md"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    static bool isStyled(const StyleStore& store, qsizetype at)
    {
        return store.attribute(at, AttributeKey::font) != nullptr;
    }

    static void screenshot(QWidget& widget, const QString& name)
    {
        ASSERT_TRUE(widget.grab().save(MirelTest::screenshotPath(name)));
    }

    static int& counter()
    {
        static int value = 0;
        return value;
    }

    std::unique_ptr<AppPreferences> prefs;
    // What the previews' text views share with the editor (the keys).
    AppState appState;
    ImageLoader imageLoader;
};
