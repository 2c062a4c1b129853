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
    const FileTreeActions::Question question{
        QStringLiteral("Uninstall \u201C%1\u201D?").arg(plugin.name),
        QStringLiteral("The plugin file moves to the trash."),
        QStringLiteral("Uninstall"),
    };
    const FileTreeActions::Confirmer confirm =
        m_confirmer ? m_confirmer : FileTreeActions::messageBoxConfirmer(m_parent.data());
    QPointer<PluginStore> target(&store);
    // The answer may come after the list is gone: the lambda keeps copies only.
    confirm(question, [parent = m_parent, alert = m_alert, target, plugin, beforeRemoval, after](bool confirmed) {
        if (!confirmed || !target)
            return;
        if (beforeRemoval)
            beforeRemoval();
        target->uninstall(plugin);
        // The store keeps a file the trash refused and only logs it.
        if (QFileInfo::exists(plugin.sourceURL.toLocalFile()))
            tellFailure(parent, alert, plugin.name);
        if (after)
            after();
    });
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
