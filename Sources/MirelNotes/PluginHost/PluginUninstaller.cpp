#include "PluginUninstaller.h"

#include "MirelNotesCore/Plugins/PluginStore.h"

#include <QFileInfo>
#include <QMessageBox>

PluginUninstaller::PluginUninstaller(QWidget* parent)
    : m_parent(parent)
{
}

void PluginUninstaller::uninstall(PluginStore& store, const PluginDefinition& plugin,
                                  std::function<void()> beforeRemoval, std::function<void()> after) const
{
    if (beforeRemoval)
        beforeRemoval();
    store.uninstall(plugin);
    // The store keeps a file the trash refused and only logs it.
    if (QFileInfo::exists(plugin.sourceURL.toLocalFile()))
        tellFailure(m_parent.data(), m_alert, plugin.name);
    if (after)
        after();
}

void PluginUninstaller::tellFailure(QWidget* parent, const Alert& alert, const QString& name)
{
    const QString title = QStringLiteral("Uninstall Failed");
    const QString message = QStringLiteral("\u201C%1\u201D could not be moved to the trash.").arg(name);
    if (alert) {
        alert(title, message);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
