/*
 * Shows the store's open tabs as a row of item widgets and turns clicks, menus and drags on them
 * into store calls. Control runs in a loop: an action changes the store, the store's signal calls
 * refresh(), and refresh() matches items to URLs, updates their looks and calls relayout(). During
 * a drag the same loop reorders the tabs, with relayout() sliding them instead of placing them at
 * once. The items' drag events reach the bar through an event filter. m_items finds an item by URL
 * and m_order holds the display order, so refresh() brings both up to date together.
 */
#include "TabBar.h"

#include "PluginPages.h"
#include "RestoreFromMinimizeButton.h"
#include "MirelNotes/Ui/ShadeAnimation.h"
#include "ShadeLayoutRules.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "TabBarDragArea.h"
#include "TabBarMenuButton.h"
#include "TabStripLayout.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/LiteralAmpersands.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Moves each edge value by a rounded share of its difference: from 10 to 21 at 0.5 gives 10 + 6 =
// 16. At 1.0 the result is exactly the target.
QRect mix(const QRect& from, const QRect& to, double amount)
{
    const auto step = [amount](int a, int b) { return a + int(std::lround((b - a) * amount)); };
    return QRect(step(from.x(), to.x()), step(from.y(), to.y()), step(from.width(), to.width()),
                 step(from.height(), to.height()));
}

} // namespace

TabBar::TabBar(NoteStore& store, AppState& appState, AppPreferences& prefs, PluginPages* pluginPages,
               FileRevealer& revealer, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_pluginPages(pluginPages)
    , m_actions(store, prefs, revealer)
    , m_drag(store)
    , m_menuButton(new TabBarMenuButton(this))
    , m_dragArea(new TabBarDragArea(this))
    , m_restore(new RestoreFromMinimizeButton(appState, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_restore->hide();
    m_slide.setDuration(slideMs);
    m_slide.setEasingCurve(ShadeAnimation::easeInOut());
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    // An item can be deleted in mid-slide; its QPointer is then null and is skipped, while the
    // three lists still match by index.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        for (qsizetype i = 0; i < m_sliding.size(); ++i) {
            if (m_sliding.at(i))
                m_sliding.at(i)->setGeometry(mix(m_slideFrom.at(i), m_slideTo.at(i), value.toDouble()));
        }
    });
    connect(m_menuButton, &QAbstractButton::clicked, this, &TabBar::openBarMenu);
    observe();
    refresh();
}

TabBar::~TabBar() = default;

void TabBar::observe()
{
    const auto refreshNow = [this] { refresh(); };
    connect(&m_store, &NoteStore::openTabsChanged, this, refreshNow);
    connect(&m_store, &NoteStore::selectedURLChanged, this, refreshNow);
    connect(&m_store, &NoteStore::activeGroupChanged, this, refreshNow);
    connect(&m_prefs, &AppPreferences::changed, this, refreshNow);
    connect(&m_appState, &AppState::isDarkThemeChanged, this, refreshNow);
    // Emitted at the start and at the end of a drag, so the dragged look comes and goes through
    // refresh() as well.
    connect(&m_drag, &TabDragController::draggingURLChanged, this, refreshNow);
}

void TabBar::setShowRestoreButton(bool show)
{
    if (show == m_showRestore)
        return;
    m_showRestore = show;
    relayout(false);
}

QSize TabBar::sizeHint() const
{
    return {0, TabStripLayout::height};
}

QSize TabBar::minimumSizeHint() const
{
    return {0, TabStripLayout::height};
}

std::optional<QString> TabBar::pluginIcon(const QUrl& url) const
{
    // Only an installed plug-in has an icon to show.
    const std::optional<QString> id = ShadeLayoutRules::pluginPane(url, m_pluginPages);
    if (!id)
        return std::nullopt;
    const QString name = m_pluginPages->iconName(*id);
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

TabItem::Look TabBar::lookFor(const QUrl& url) const
{
    TabItem::Look look;
    look.title = TabAddress::tabName(url);
    look.isHome = m_store.tabs().isHomePage(url);
    look.icon = look.isHome ? std::nullopt : pluginIcon(url);
    look.active = m_store.selectedURL() == url;
    look.dragged = m_drag.draggingURL() == url;
    look.dark = m_appState.isDarkTheme();
    look.accent = ShadeStyle::accent(m_prefs, 1);
    return look;
}

// Reuses the URL's item where there is one. Only a new item is connected, so no signal is wired
// twice.
TabItem* TabBar::takeOrMakeItem(const QUrl& url)
{
    if (TabItem* existing = m_items.value(url))
        return existing;
    auto* item = new TabItem(url, this);
    // Drag events are delivered to the item, not the bar; eventFilter() picks them up from here.
    item->installEventFilter(this);
    connect(item, &TabItem::clicked, this, [this](const QUrl& tab) { m_store.tabs().switchToTab(tab); });
    connect(item, &TabItem::closeRequested, this, [this](const QUrl& tab) { m_actions.close(tab); });
    connect(item, &TabItem::dragStarted, this, &TabBar::startDrag);
    connect(item, &TabItem::menuRequested, this, &TabBar::openTabMenu);
    m_items.insert(url, item);
    return item;
}

void TabBar::dropClosedItems(const QList<QUrl>& tabs)
{
    const QSet<QUrl> open(tabs.cbegin(), tabs.cend());
    // erase() returns the next entry, so the iterator is advanced by hand only past the items that
    // stay.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        // Later: the item may be the one whose close button is being handled.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_items.erase(it);
    }
}

void TabBar::refresh()
{
    const QList<QUrl> tabs = m_store.openTabs();
    dropClosedItems(tabs);
    m_order.clear();
    for (const QUrl& url : tabs) {
        TabItem* item = takeOrMakeItem(url);
        // A URL listed twice maps to the same item, which can take only one place in the row.
        if (m_order.contains(item))
            continue;
        item->setLook(lookFor(url));
        item->show();
        m_order.append(item);
    }
    m_menuButton->setDark(m_appState.isDarkTheme());
    // Tabs slide only while one is being dragged. When the drag ends the URL is already reset, so
    // the refresh that follows puts every tab in its final place at once.
    relayout(m_drag.draggingURL().has_value());
    update();
}

void TabBar::relayout(bool slide)
{
    QList<QSize> hints;
    QList<int> minimums;
    for (const TabItem* item : std::as_const(m_order)) {
        hints.append(item->sizeHint());
        minimums.append(item->minimumWidthHint());
    }
    const std::optional<QSize> restore = m_showRestore ? std::optional(m_restore->sizeHint()) : std::nullopt;
    // Hints and minimums hold one entry per tab in display order, and the rectangles that come
    // back are read by the same index.
    const TabStripLayout::Geometry geometry = TabStripLayout::place(width(), hints, minimums, restore);
    m_menuButton->setGeometry(geometry.menu);
    m_dragArea->setGeometry(geometry.dragArea);
    m_restore->setVisible(m_showRestore);
    if (geometry.restore)
        m_restore->setGeometry(*geometry.restore);
    // Stopped in both cases: a slide left running would overwrite the geometry set below with its
    // old targets.
    m_slide.stop();
    if (slide) {
        slideTo(geometry.tabs);
        return;
    }
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_order.at(i)->setGeometry(geometry.tabs.at(i));
}

void TabBar::slideTo(const QList<QRect>& targets)
{
    // relayout() has stopped the animation, so no value change reads these lists while they are
    // being refilled.
    m_sliding.clear();
    m_slideFrom.clear();
    m_slideTo = targets;
    for (TabItem* item : std::as_const(m_order)) {
        m_sliding.append(item);
        // A tab that has no place yet starts where it ends.
        const bool placed = item->geometry().isValid() && item->geometry() != QRect(0, 0, 0, 0);
        // The list grows by one each pass, so its size is the index of the current item. Starting
        // from the present geometry lets an interrupted slide carry on from where the tab stands.
        m_slideFrom.append(placed ? item->geometry() : targets.at(m_slideFrom.size()));
    }
    m_slide.start();
}

void TabBar::resizeEvent(QResizeEvent*)
{
    // Ends any slide as well, since its targets were worked out for the old width.
    relayout(false);
}

void TabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.1f));
    painter.fillRect(rect(), ShadeStyle::accent(m_prefs, 0.1));
}

void TabBar::startDrag(const QUrl& url)
{
    TabItem* source = item(url);
    if (!source)
        return;
    // Taken before start(), whose signal makes refresh() give the item its dragged look; the
    // picture would otherwise show that look.
    const QPixmap picture = source->grab();
    m_drag.start(url);
    // Parented to the bar: the item it started from may go while it runs.
    QPointer<QDrag> drag = new QDrag(this);
    auto* payload = new QMimeData;
    payload->setUrls({url});
    drag->setMimeData(payload);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // Returns only when the drag is over. Until then its event loop delivers the enter and drop
    // events handled below, and the tabs may be reordered or closed; the QPointer turns null if
    // the drag object is deleted meanwhile.
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    // However it ended: a stale value would let a later drag move this tab.
    m_drag.end();
}

// The source is null for a drag from another application, so a remembered URL alone does not prove
// that the drag is this bar's. startDrag() makes the bar itself the source.
bool TabBar::isOwnDrag(const QDropEvent& event) const
{
    const auto* source = qobject_cast<const QWidget*>(event.source());
    return m_drag.draggingURL() && source && (source == this || isAncestorOf(source));
}

// Any drag with URLs is accepted, but only the bar's own moves a tab. Without URLs the result is
// false and the event goes on to the item.
bool TabBar::dragEntered(TabItem& target, QDropEvent& event)
{
    if (!event.mimeData()->hasUrls())
        return false;
    event.setDropAction(Qt::CopyAction);
    event.accept();
    if (isOwnDrag(event))
        m_drag.enter(target.url());
    return true;
}

// Serves drag moves and drops. A move only renews the acceptance; a drop also ends the drag, and
// the later end() in startDrag() then finds nothing to clear.
bool TabBar::dropped(QDropEvent& event)
{
    if (!event.mimeData()->hasUrls())
        return false;
    event.setDropAction(Qt::CopyAction);
    event.accept();
    if (event.type() == QEvent::Drop && isOwnDrag(event))
        m_drag.drop();
    return true;
}

bool TabBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* target = qobject_cast<TabItem*>(watched);
    // A closed item waiting for deleteLater() can still get events, but it is no longer the one
    // registered for its URL and so is passed over.
    if (target && m_items.value(target->url()) == target) {
        switch (event->type()) {
        case QEvent::DragEnter:
            // The enter and move events both derive from QDropEvent, so one cast serves all three
            // types.
            return dragEntered(*target, static_cast<QDropEvent&>(*event));
        case QEvent::DragMove:
        case QEvent::Drop:
            return dropped(static_cast<QDropEvent&>(*event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::unique_ptr<QMenu> TabBar::buildMenu(const QList<TabMenuModel::Row>& rows, const QUrl& url)
{
    auto menu = std::make_unique<QMenu>();
    // A window of its own: it takes the shade's scheme, as the toolbar's menu does.
    menu->setPalette(appearancePalette(m_appState.isDarkTheme()));
    for (const TabMenuModel::Row& row : TabMenuModel::shownRows(rows)) {
        if (row.isDivider()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(row.title);
        action->setEnabled(row.enabled);
        const TabMenuModel::Command command = *row.command;
        // The lambda holds copies because the action fires after this method has returned; the URL
        // that makeBarMenu() passes may be a temporary, gone before the menu opens.
        connect(action, &QAction::triggered, this, [this, command, url] { m_actions.run(command, url); });
    }
    return menu;
}

bool TabBar::tabsAreSqueezed() const
{
    // Too narrow for even "…" in place of its name (a tab that asks for
    // less, as the home page's icon does, is not cut).
    return std::any_of(m_order.begin(), m_order.end(), [](const TabItem* item) {
        // An item with a hint of 120 and a minimum of 40 counts as squeezed below 40; one with a
        // hint of 30 and the same minimum only below 30.
        return item->width() < std::min(item->sizeHint().width(), item->minimumWidthHint());
    });
}

// With more tabs than the bar can label, the menu lists every tab by name,
// so that each stays within reach; choosing one selects it.
std::unique_ptr<QMenu> TabBar::makeBarMenu()
{
    const std::optional<QUrl> selected = m_store.selectedURL();
    // With no tab selected the commands carry an empty URL, and TabActions::run() drops those that
    // need a tab from the open list.
    std::unique_ptr<QMenu> menu =
        buildMenu(TabMenuModel::barMenu(m_store.openTabs(), selected), selected.value_or(QUrl()));
    if (!tabsAreSqueezed())
        return menu;
    menu->addSeparator();
    for (const QUrl& url : m_store.openTabs()) {
        // Qt reads a single "&" in a menu title as a shortcut mark, so a name such as "R&D" would
        // lose it.
        QAction* action = menu->addAction(literalAmpersands(TabAddress::tabName(url)));
        action->setCheckable(true);
        action->setChecked(selected == url);
        connect(action, &QAction::triggered, this, [this, url] { m_store.tabs().switchToTab(url); });
    }
    return menu;
}

std::unique_ptr<QMenu> TabBar::makeTabMenu(const QUrl& url)
{
    TabMenuModel::TabContext context;
    context.url = url;
    context.isHome = m_store.tabs().isHomePage(url);
    context.isPluginTab = TabAddress::isPluginTab(url);
    context.openTabs = m_store.openTabs();
    return buildMenu(TabMenuModel::tabMenu(context), url);
}

void TabBar::openBarMenu()
{
    // exec() blocks until the menu closes, so the chosen action has run before the pointer deletes
    // the menu.
    const std::unique_ptr<QMenu> menu = makeBarMenu();
    menu->exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void TabBar::openTabMenu(const QUrl& url, const QPoint& globalPosition)
{
    const std::unique_ptr<QMenu> menu = makeTabMenu(url);
    menu->exec(globalPosition);
}
