#pragma once

#include "FileDropTarget.h"
#include "PendingDrop.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The sidebar's transient view state: the inline rename, the new folder being
// named, the row under a drag and the move waiting for confirmation. Nothing
// of it is stored; each change is announced, also of an equal value.
class SidebarState : public QObject {
    Q_OBJECT

public:
    explicit SidebarState(QObject* parent = nullptr);

    const std::optional<QUrl>& editingURL() const { return m_editingURL; }
    const QString& editingName() const { return m_editingName; }
    bool editingIsDirectory() const { return m_editingIsDirectory; }
    const std::optional<QUrl>& pendingFolderParent() const { return m_pendingFolderParent; }
    const std::optional<FileDropTarget>& dropTarget() const { return m_dropTarget; }
    const std::optional<PendingDrop>& pendingDrop() const { return m_pendingDrop; }

    void setEditingURL(std::optional<QUrl> url);
    void setEditingName(QString name);
    void setEditingIsDirectory(bool isDirectory);
    void setPendingFolderParent(std::optional<QUrl> parent);
    void setDropTarget(std::optional<FileDropTarget> target);
    void setPendingDrop(std::optional<PendingDrop> drop);

signals:
    // Any of the four rename fields changed.
    void editingChanged();
    void dropTargetChanged();
    void pendingDropChanged();

private:
    std::optional<QUrl> m_editingURL;
    QString m_editingName;
    bool m_editingIsDirectory = false;
    std::optional<QUrl> m_pendingFolderParent;
    std::optional<FileDropTarget> m_dropTarget;
    std::optional<PendingDrop> m_pendingDrop;
};
