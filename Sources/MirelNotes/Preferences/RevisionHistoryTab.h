#pragma once

#include "PreferencesContext.h"
#include "PreferencesDialogs.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The "Revision History" tab: whether timed snapshots of notes are taken, how
// much room they take, and clearing them all. It works through the note
// store's own snapshot store, so clearing leaves that store's map in step and
// later captures work.
class RevisionHistoryTab : public QWidget {
    Q_OBJECT

public:
    RevisionHistoryTab(const PreferencesContext& context, PreferencesDialogs dialogs = {}, QWidget* parent = nullptr);

    QLabel& storageUsed() const { return *m_storageUsed; }
    QPushButton& clearButton() const { return *m_clear; }

    // Shows the snapshot folder's size now; done each time the tab is shown.
    void measure();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* storageRow(QWidget* parent);
    void confirmClear();
    void clear();

    PreferencesContext m_context;
    PreferencesDialogs m_dialogs;
    QLabel* m_storageUsed = nullptr;
    QPushButton* m_clear = nullptr;
};
