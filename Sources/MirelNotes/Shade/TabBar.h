#pragma once

#include "TabActions.h"
#include "TabDragController.h"
#include "TabItem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class AppPreferences;
class AppState;
class FileRevealer;
class NoteStore;
class PluginPages;
class QDropEvent;
class QMenu;
class RestoreFromMinimizeButton;
class TabBarDragArea;
class TabBarMenuButton;

// The strip above the editor that lists the active group's open tabs: the menu
// button, one item per tab, the drag area that moves the shade and, while the
// shade is minimised, the restore button.
//
// Items are kept per URL and moved, never rebuilt, when the tabs change: the
// store publishes new orders while a drag's own event loop runs, and the
// widget a drag started from must outlive it. Tab drags offer the tab's URL as
// a copy only, so no other application moves or deletes the note file; drops
// that no tab of this bar started are accepted as copies and change nothing.
class TabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int slideMs = 150;

    // `pluginPages` may be null: plug-in tabs then show no icon.
    TabBar(NoteStore& store, AppState& appState, AppPreferences& prefs, PluginPages* pluginPages,
           FileRevealer& revealer, QWidget* parent = nullptr);
    ~TabBar() override;

    void setShowRestoreButton(bool show);

    // The items in display order.
    const QList<TabItem*>& items() const { return m_order; }
    TabItem* item(const QUrl& url) const { return m_items.value(url); }
    TabBarMenuButton& menuButton() const { return *m_menuButton; }
    TabBarDragArea& dragArea() const { return *m_dragArea; }
    RestoreFromMinimizeButton& restoreButton() const { return *m_restore; }
    TabDragController& dragController() { return m_drag; }
    bool isSliding() const { return m_slide.state() == QAbstractAnimation::Running; }

    // The menus as they would open now.
    // The bar's menu; it also lists every tab while some are too narrow to
    // show their names.
    std::unique_ptr<QMenu> makeBarMenu();
    bool tabsAreSqueezed() const;
    std::unique_ptr<QMenu> makeTabMenu(const QUrl& url);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observe();
    void refresh();
    TabItem* takeOrMakeItem(const QUrl& url);
    void dropClosedItems(const QList<QUrl>& tabs);
    TabItem::Look lookFor(const QUrl& url) const;
    std::optional<QString> pluginIcon(const QUrl& url) const;
    void relayout(bool slide);
    void slideTo(const QList<QRect>& targets);
    void startDrag(const QUrl& url);
    bool dragEntered(TabItem& item, QDropEvent& event);
    bool dropped(QDropEvent& event);
    bool isOwnDrag(const QDropEvent& event) const;
    void openBarMenu();
    void openTabMenu(const QUrl& url, const QPoint& globalPosition);
    std::unique_ptr<QMenu> buildMenu(const QList<TabMenuModel::Row>& rows, const QUrl& url);

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    PluginPages* m_pluginPages;
    TabActions m_actions;
    TabDragController m_drag;
    bool m_showRestore = false;

    TabBarMenuButton* m_menuButton;
    TabBarDragArea* m_dragArea;
    RestoreFromMinimizeButton* m_restore;
    QHash<QUrl, TabItem*> m_items;
    QList<TabItem*> m_order;

    // Tabs ease from where they were to where a drag moved them.
    QVariantAnimation m_slide;
    QList<QPointer<TabItem>> m_sliding;
    QList<QRect> m_slideFrom;
    QList<QRect> m_slideTo;
};
