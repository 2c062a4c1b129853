#pragma once

#include "MirelNotes/Ui/SidebarTab.h"

#include <QAbstractButton>

class AppState;

// One button of the sidebar's tab picker: a symbol (or a short text),
// highlighted while its tab is shown. A click shows its tab, also when it is
// shown already; opening the themes tab remembers the tab to return to.
class SidebarTabButton : public QAbstractButton {
    Q_OBJECT

public:
    SidebarTabButton(AppState& appState, SidebarTab tab, QString symbol, QString label = {}, QWidget* parent = nullptr);

    SidebarTab tab() const { return m_tab; }
    bool isActive() const;
    // The content colour: primary when active, else dimmed by hover.
    QColor contentColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void select();

    AppState& m_appState;
    SidebarTab m_tab;
    QString m_symbol;
    QString m_label;
    bool m_hovering = false;
};
