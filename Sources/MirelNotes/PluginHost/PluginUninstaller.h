#pragma once

#include "MirelNotes/Sidebar/FileTreeActions.h"

#include <QPointer>
#include <QString>

#include <functional>

class PluginStore;
class QWidget;
struct PluginDefinition;

// Removes a user's plug-in from a list's menu: the user confirms first, the
// store moves the file to the trash, and a file the trash refused is told in
// an alert (the store only logs it). Without a confirmer or an alert it asks
// and tells with message boxes over `parent`; tests give their own.
class PluginUninstaller {
public:
    using Alert = std::function<void(const QString& title, const QString& message)>;

    explicit PluginUninstaller(QWidget* parent);

    void setConfirmer(FileTreeActions::Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void setAlert(Alert alert) { m_alert = std::move(alert); }

    // Asks, then runs `beforeRemoval` and the store's uninstall, then `after`.
    // Nothing happens when the user declines or the store has gone by then.
    void uninstall(PluginStore& store, const PluginDefinition& plugin, std::function<void()> beforeRemoval = {},
                   std::function<void()> after = {}) const;

private:
    static void tellFailure(QWidget* parent, const Alert& alert, const QString& name);

    QPointer<QWidget> m_parent;
    FileTreeActions::Confirmer m_confirmer;
    Alert m_alert;
};
