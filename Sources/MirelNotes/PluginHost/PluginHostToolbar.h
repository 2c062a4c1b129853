#pragma once

#include <QWidget>

class AppPreferences;
class NoteStore;
class PluginHostModel;
class QLabel;
class QMenu;
class QToolButton;

// The row above a plug-in page: the plug-in's icon and name, the scope menu
// (a button with the scope's icon, its name and a chevron), the result count
// and the Refresh, "Edit Plugin Source" (user plug-ins) and "Close Plugin"
// buttons. Draws the model's state and forwards clicks.
class PluginHostToolbar : public QWidget {
    Q_OBJECT

public:
    PluginHostToolbar(PluginHostModel& model, NoteStore& store, AppPreferences& prefs, QWidget* parent = nullptr);

    QLabel& nameLabel() const { return *m_name; }
    QToolButton& scopeButton() const { return *m_scope; }
    // The "chevron.down" at the right of the scope button.
    QLabel& scopeChevron() const { return *m_scopeChevron; }
    QMenu& scopeMenu() const { return *m_scopeMenu; }
    QLabel& countLabel() const { return *m_count; }
    QToolButton& refreshButton() const { return *m_refresh; }
    // None for built-in plug-ins.
    QToolButton* editButton() const { return m_edit; }
    QToolButton& closeButton() const { return *m_close; }

    // The symbol the icon shows: the plug-in's own, or "puzzlepiece" for a name
    // the symbol table does not know.
    static QString iconSymbol(const QString& name);

    // Fills the scope menu from the settings now.
    void fillScopeMenu();
    // Whether the result count stands for the page below: not for a page that
    // reads its notes itself. Shown by default.
    void setCountShown(bool shown);

private:
    void addScopeChevron();
    QToolButton* symbolButton(const QString& symbol, const QString& toolTip);
    void restyle();
    void showCount();

    PluginHostModel& m_model;
    NoteStore& m_store;
    AppPreferences& m_prefs;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QToolButton* m_scope = nullptr;
    QMenu* m_scopeMenu = nullptr;
    QLabel* m_scopeChevron = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_close = nullptr;
    bool m_countShown = true;
};
