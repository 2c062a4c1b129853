#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class PluginStore;
class QWidget;
struct PluginDefinition;

// Removes a user's plug-in from a list's menu: the store moves the file to the
// trash (so it can be taken back from there, and nothing is asked), and a file
// the trash refused is told in an alert (the store only logs it). Without an
// alert it tells with a message box over `parent`; tests give their own.
class PluginUninstaller {
public:
    using Alert = std::function<void(const QString& title, const QString& message)>;

    explicit PluginUninstaller(QWidget* parent);

    void setAlert(Alert alert) { m_alert = std::move(alert); }

    // Runs `beforeRemoval`, the store's uninstall, then `after`.
    void uninstall(PluginStore& store, const PluginDefinition& plugin, std::function<void()> beforeRemoval = {},
                   std::function<void()> after = {}) const;

private:
    static void tellFailure(QWidget* parent, const Alert& alert, const QString& name);

    QPointer<QWidget> m_parent;
    Alert m_alert;
};
