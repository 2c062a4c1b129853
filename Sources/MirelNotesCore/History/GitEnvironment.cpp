#include "GitEnvironment.h"

#include <QProcessEnvironment>

#include <utility>

namespace {

// Configuration passed through GIT_CONFIG_COUNT rather than "-c" arguments, so a
// command's first argument stays its name (the time-out line shows it).
const std::pair<const char*, const char*> configuration[] = {
    {"core.quotePath", "false"}, // paths as UTF-8 text; what still needs quoting is un-quoted
    {"core.hooksPath", "/dev/null"}, // no hooks, also in an adopted repository
    {"commit.gpgSign", "false"},
    // Read from ~/.config/git even without a global configuration file: the
    // user's ignore patterns would refuse notes, their attributes rewrite line
    // endings of the stored text.
    {"core.excludesFile", "/dev/null"},
    {"core.attributesFile", "/dev/null"},
};

GitEnvironment::Environment processEnvironment()
{
    GitEnvironment::Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys())
        environment.insert(key, system.value(key));
    return environment;
}

} // namespace

namespace GitEnvironment {

Environment build(const Environment& inherited)
{
    Environment environment;
    for (auto it = inherited.cbegin(); it != inherited.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("GIT_")))
            environment.insert(it.key(), it.value());
    }
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    int index = 0;
    for (const auto& [key, value] : configuration) {
        environment.insert(QStringLiteral("GIT_CONFIG_KEY_%1").arg(index), QLatin1String(key));
        environment.insert(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(index), QLatin1String(value));
        ++index;
    }
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(index));
    return environment;
}

const Environment& gitEnv()
{
    static const Environment environment = build(processEnvironment());
    return environment;
}

} // namespace GitEnvironment
