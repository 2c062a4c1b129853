#pragma once

#include "Core/Settings/AppPreferencesFixture.h"
#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/ValueBinding.h"
#include "MirelNotesCore/Settings/AdaptiveColorEdits.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

// The writes to the preferences from its making (every setter signals
// `changed`), with each value the inline code colour was given.
class InlineColorWrites {
public:
    explicit InlineColorWrites(AppPreferences& prefs)
        : m_spy(&prefs, &AppPreferences::changed)
    {
        QObject::connect(&prefs, &AppPreferences::inlineCodeColorChanged, &m_context,
                         [this](const AdaptiveColor& value) { m_values.push_back(value); });
    }

    qsizetype count() const { return m_spy.count(); }
    const std::vector<AdaptiveColor>& values() const { return m_values; }

private:
    QSignalSpy m_spy;
    QObject m_context;
    std::vector<AdaptiveColor> m_values;
};

// Real preferences over an emptied suite, and a host window drawn dark, as the
// preferences window is, for the control under test.
class PreferencesControlsTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        host = std::make_unique<QWidget>();
        host->setPalette(appearancePalette(true));
        host->setAutoFillBackground(true);
        new QVBoxLayout(host.get());
    }

    void TearDown() override
    {
        host.reset();
        prefs.reset();
    }

    ValueBinding<AdaptiveColor> inlineCodeColor() const
    {
        return bindSetting(*prefs, &AppPreferences::inlineCodeColor, &AppPreferences::setInlineCodeColor,
                           &AppPreferences::inlineCodeColorChanged);
    }

    // The dark colour of the inline code setting, written as the colour row writes it.
    ValueBinding<PaletteColor> inlineCodeDark() const
    {
        const ValueBinding<AdaptiveColor> setting = inlineCodeColor();
        return ValueBinding<PaletteColor>{
            [setting] { return setting.get().dark; },
            [setting](const PaletteColor& dark) { setting.set(AdaptiveColorEdits::withDark(setting.get(), dark)); },
            setting.observe};
    }

    void setInlineDark(const PaletteColor& dark) const
    {
        prefs->setInlineCodeColor(AdaptiveColorEdits::withDark(prefs->inlineCodeColor(), dark));
    }

    // Puts the control in the host and shows it on screen.
    template <typename Control>
    Control& place(Control* control)
    {
        host->layout()->addWidget(control);
        host->resize(std::max(host->sizeHint().width(), 420), host->sizeHint().height());
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *control;
    }

    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<QWidget> host;
};
