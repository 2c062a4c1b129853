#pragma once

#include "PreferencesControlsFixture.h"

#include <QMimeData>

// Preferences holding `count` workspaces named "W0", "W1", …, each with the
// colour index of its first position, the first three visible.
class WorkspacesTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        setWorkspaceCount(6);
    }

    void setWorkspaceCount(qsizetype count) const
    {
        QList<WorkspaceConfig> workspaces;
        for (qsizetype i = 0; i < count; ++i) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(i);
            workspace.name = QStringLiteral("W%1").arg(i);
            workspace.isVisible = i < 3;
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }

    QStringList names() const
    {
        QStringList list;
        for (const WorkspaceConfig& workspace : prefs->workspaces())
            list.append(workspace.name);
        return list;
    }

    // A drag carrying `text` enters the widget, as the window system
    // delivers it; true when it was accepted as a copy.
    static bool enterWithText(QWidget& target, const QString& text)
    {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(QPoint(target.width() / 2, target.height() / 2), Qt::CopyAction | Qt::MoveAction, &mime,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    }
};
