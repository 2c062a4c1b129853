#pragma once

// Runs a filter of this test program again in child processes whose TZ is
// fixed before they start: Qt reads the zone once, so it cannot be switched
// inside one process.
#include <QCoreApplication>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <initializer_list>

namespace ZoneChildren {

// Time zones with and without daylight saving time.
inline constexpr std::initializer_list<const char*> zones{"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"};

inline void runInZones(const char* filter)
{
    for (const char* zone : zones) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        environment.insert(QStringLiteral("MIREL_EXPECTED_ZONE"), QString::fromLatin1(zone));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // An earlier test may have left this process in a folder since removed,
        // where the child's test framework would refuse to start.
        child.setWorkingDirectory(QCoreApplication::applicationDirPath());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
        ASSERT_TRUE(child.waitForFinished(120000)) << zone;
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << zone << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ]")) << zone << "\n" << output.toStdString();
    }
}

// In a child: the zone it was started in, checked; else the process's zone.
inline QByteArray currentZone()
{
    const QByteArray expected = qgetenv("MIREL_EXPECTED_ZONE");
    if (!expected.isEmpty()) {
        EXPECT_EQ(QTimeZone::systemTimeZoneId().toStdString(), expected.toStdString());
    }
    return QTimeZone::systemTimeZoneId();
}

} // namespace ZoneChildren
