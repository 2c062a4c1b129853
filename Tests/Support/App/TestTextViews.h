#pragma once

#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"

#include <QUuid>

namespace MirelTest {

// What a test's Markdown views draw with when the test owns no preferences:
// the default settings under a suite of their own in the run's registry, and
// an image loader in the given mode.
struct TestTextViews {
    explicit TestTextViews(ImageLoader::Mode mode = ImageLoader::Mode::background)
        : prefs(settings(), QStringLiteral("text.views.") + QUuid::createUuid().toString(QUuid::Id128))
        , images(mode)
    {
    }

    operator TextViewServices() { return {prefs, images}; }

    AppPreferences prefs;
    ImageLoader images;
};

} // namespace MirelTest
