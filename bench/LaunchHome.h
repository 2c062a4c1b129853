#pragma once

// A private home for a program the benchmarks start as a process: every XDG
// folder inside one temporary folder, so a run never reads or writes the
// user's own settings, and the environment that points the program at it.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

struct LaunchHome {
    QTemporaryDir folder;
    QString notePath; // the note the program is to open, when it has one

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    QProcessEnvironment environment(const QByteArray& display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QLatin1String(name), path(name));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        environment.remove(QStringLiteral("MIREL_DEV"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        return environment;
    }
};

inline void makeFolders(const LaunchHome& home)
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        QDir().mkpath(home.path(name));
    QFile::setPermissions(home.path("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
