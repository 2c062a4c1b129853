#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

// The installed plug-ins as the shade's content needs them: whether one is
// there, its icon, and a fresh page for a tab.
class PluginPages {
public:
    virtual ~PluginPages() = default;

    virtual bool isInstalled(const QString& id) const = 0;
    virtual QString iconName(const QString& id) const = 0;
    // A new page for the plug-in's tab at `tabURL`; each call builds afresh.
    virtual std::unique_ptr<QWidget> makePage(const QString& id, const QUrl& tabURL) = 0;
    // The content of the sidebar's plug-ins tab; none leaves the tab empty.
    virtual std::unique_ptr<QWidget> makeSidebarSection() { return nullptr; }

    // The first of `installed` that equals `id`, both compared in NFC (QString's
    // own == compares code units); -1 when none does.
    static qsizetype firstMatch(const QStringList& installed, const QString& id);
};
