#include "EmptiedSuite.h"
#include "Support/TestEnvironment.h"

namespace MirelTest {

std::shared_ptr<UserDefaults> emptiedSuite(const QString& name)
{
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(MirelTest::settings(), name).defaults;
    for (const QString& key : defaults->keys())
        defaults->remove(key);
    return defaults;
}

} // namespace MirelTest
