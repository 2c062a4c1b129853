#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// Starting the application at login, through an XDG autostart entry:
// "$XDG_CONFIG_HOME/autostart/<application id>.desktop" (by default under
// ~/.config). Nothing is written anywhere else.
//
// The caller's contract (the Appearance tab's "launch at startup" toggle): on
// failure, assign the previous value back to `launchAtStartup` and show the
// error, so the setting never claims a registration that did not happen.
class LoginItem {
public:
    // An expected failure comes with the reason, in words for the user.
    struct Result {
        bool ok = true;
        QString error;
    };

    static QString defaultApplicationId();

    explicit LoginItem(QString applicationId = defaultApplicationId(),
                       QString executablePath = QCoreApplication::applicationFilePath());

    QString entryPath() const;

    // Writes the entry in one step (temporary file and rename), so a failure
    // leaves the previous entry, or none, never a partial one.
    Result registerItem() const;
    // Removes the entry; no entry is already success.
    Result unregisterItem() const;

    // The Exec value that starts `executablePath`, quoted and escaped by the
    // Desktop Entry rules (quoting first, then the rules of string values).
    static QString execValue(const QString& executablePath);

private:
    QString autostartFolder() const;
    // The entry path when it names a file directly inside the autostart folder.
    std::optional<QString> checkedEntryPath() const;

    QString m_applicationId;
    QString m_executablePath;
};
