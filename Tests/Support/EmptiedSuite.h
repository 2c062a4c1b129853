#pragma once

#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QString>

#include <memory>

namespace MirelTest {

// The defaults suite `name` with every key removed, so that nothing an earlier
// test stored in it shows through.
std::shared_ptr<UserDefaults> emptiedSuite(const QString& name);

} // namespace MirelTest
