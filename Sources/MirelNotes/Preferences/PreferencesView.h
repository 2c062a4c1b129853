#pragma once

#include "PreferencesContext.h"

#include <QWidget>

class QTabWidget;

// The content of the preferences window: one page per built tab of
// PreferencesTabs, in display order, each scrolling when taller than the
// window. Built afresh for every opening, so each tab starts from the
// current settings; it selects the tab with tag 0.
class PreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit PreferencesView(const PreferencesContext& context, QWidget* parent = nullptr);

    // Shows the tab with that tag; an unknown tag changes nothing.
    void selectTab(int tag);
    int selectedTag() const;
    // The tags of the shown tabs, in display order.
    QList<int> tags() const;
    QTabWidget& tabs() const { return *m_tabs; }
    // The content of the tab with that tag; null when it is not shown.
    QWidget* tabContent(int tag) const;
    const PreferencesContext& context() const { return m_context; }

private:
    PreferencesContext m_context;
    QTabWidget* m_tabs;
};
