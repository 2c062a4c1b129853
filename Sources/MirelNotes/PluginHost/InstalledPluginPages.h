#pragma once

#include "PluginPageContext.h"

#include "MirelNotes/Shade/PluginPages.h"

#include <QHash>

#include <memory>
#include <optional>

class PluginWriteBudget;
struct PluginDefinition;

// The shade's plug-in pages over the plug-in store: every installed plug-in,
// disabled ones too, found by id in NFC, the first of equal ids winning; a
// page is a new PluginHostView. All tabs of one plug-in share its one write
// budget, kept here for the run: closing and opening tabs starts none anew.
class InstalledPluginPages : public PluginPages {
public:
    explicit InstalledPluginPages(PluginPageContext context);

    bool isInstalled(const QString& id) const override;
    // The plug-in's icon name; empty for an id that is not installed.
    QString iconName(const QString& id) const override;
    std::unique_ptr<QWidget> makePage(const QString& id, const QUrl& tabURL) override;
    std::unique_ptr<QWidget> makeSidebarSection() override;

private:
    const PluginDefinition* find(const QString& id) const;

    const PluginPageContext m_context;
    QHash<QString, std::shared_ptr<PluginWriteBudget>> m_writeBudgets; // by plug-in id
};
