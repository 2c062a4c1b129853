#pragma once

#include <QList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

class AppPreferences;
class NavigatorState;
class QHBoxLayout;
class QToolButton;

// The strip over the preview while it holds two panes or more: one tab per
// pane with its note's name and a close button, the selected one in semibold
// over an accent bar, then a hairline and the button that adds an empty pane.
// The tabs keep nothing of their own: they follow the panes.
class NavigatorTabStrip : public QWidget {
    Q_OBJECT

public:
    NavigatorTabStrip(NavigatorState& navState, AppPreferences& prefs, QWidget* parent = nullptr);

    // "New Tab" without a URL, else the file name without its last extension.
    static QString tabTitle(const QUrl& url);

    // The tabs, in pane order.
    const QList<QWidget*>& tabs() const { return m_tabs; }
    QToolButton& newTabButton() const { return *m_plus; }

private:
    QWidget* makeTab(const QUuid& paneID, const QString& title, bool selected);
    void rebuild();

    NavigatorState& m_navState;
    AppPreferences& m_prefs;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QWidget* m_hairline;
    QToolButton* m_plus;
    QList<QWidget*> m_tabs;
};
