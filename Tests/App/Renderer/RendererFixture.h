#pragma once

#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/TestEnvironment.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A render target without a widget: the tests set its text, caret and
// geometry and read the store.
class TestRenderTarget : public QObject, public RenderTarget, public RendererReadOnlyProvider {
public:
    QString textValue;
    qsizetype caretValue = 0;
    double width = 800;
    bool readOnly = false;
    bool isProvider = false;
    double headingScale = 1.0;
    std::optional<double> height = 400;
    std::optional<TextRange> viewport;
    StyleStore styleStore;
    int pushes = 0;
    int redisplays = 0;

    QString text() const override { return textValue; }
    qsizetype caret() const override { return caretValue; }
    double columnWidth() const override { return width; }
    const RendererReadOnlyProvider* readOnlyProvider() const override { return isProvider ? this : nullptr; }
    std::optional<double> viewportHeight() const override { return height; }
    std::optional<TextRange> viewportRange() const override { return viewport; }
    StyleStore& store() override { return styleStore; }
    QObject* handle() override { return this; }
    void pushStyles() override
    {
        ++pushes;
        styleStore.takeDirtyRanges();
    }
    void redisplay() override { ++redisplays; }

    bool isReadOnly() const override { return readOnly; }
    double headingScaleFactor() const override { return headingScale; }
};

// The attribute runs of a store, for comparing two stores: a grid table is a
// new object in every styling, so tables of equal content are made one.
inline std::vector<std::pair<TextRange, TextAttributes>> comparableRuns(const StyleStore& store)
{
    static std::vector<std::shared_ptr<const TableInfo>> seen;
    std::vector<std::pair<TextRange, TextAttributes>> runs;
    for (const auto& [range, attrs] : store.runs({0, store.length()})) {
        TextAttributes copy = *attrs;
        if (const auto* table = attrs->get<std::shared_ptr<const TableInfo>>(AttributeKey::tableRendered)) {
            auto known = std::find_if(seen.begin(), seen.end(), [&](const auto& t) { return t->sameTable(**table); });
            if (known == seen.end())
                known = seen.insert(seen.end(), *table);
            copy.set(AttributeKey::tableRendered, *known);
        }
        runs.emplace_back(range, copy);
    }
    return runs;
}

// Preferences of a private suite with the DejaVu fonts, for the renderers a
// test makes: sizes and families are the same on every machine.
class RendererFixture : public testing::Test {
protected:
    // Made before the members of a derived fixture, which may hold renderers.
    RendererFixture()
        : prefs(std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("RendererTests.%1").arg(++suiteCounter())))
    {
        MirelTest::pinRendererPrefs(*prefs, Theme::dark);
    }

    static int& suiteCounter()
    {
        static int counter = 0;
        return counter;
    }

    std::unique_ptr<AppPreferences> prefs;
};
