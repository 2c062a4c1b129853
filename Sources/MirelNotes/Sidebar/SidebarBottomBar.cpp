/*
 * Lays out the bar's controls and ties them to the store, the preferences and the delete flow.
 * Clicks change the shared state rather than the buttons; the change signals then bring symbols,
 * tooltips and the sort menu's check mark up to date, so changes made elsewhere show up here too.
 * The constructor runs the same update methods once for the initial look.
 */
#include "SidebarBottomBar.h"

#include "SidebarBarButton.h"
#include "SidebarDeleteFlow.h"
#include "SidebarMenus.h"
#include "SidebarSelection.h"
#include "SidebarSortMenuLabel.h"
#include "SidebarTexts.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// The sort menu is declared, and therefore initialized, before the label whose constructor
// receives it; keep the members in that order. `menus` and `deleteFlow` are captured by reference
// in the click handlers, so both must outlive the bar.
SidebarBottomBar::SidebarBottomBar(NoteStore& store, AppState& appState, AppPreferences& prefs,
                                   const SidebarMenus& menus, SidebarDeleteFlow& deleteFlow, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_newNote(new SidebarBarButton(QStringLiteral("plus"), this))
    , m_delete(new SidebarBarButton(QStringLiteral("minus"), this))
    , m_previews(new SidebarBarButton(QString(), this))
    , m_dates(new SidebarBarButton(QString(), this))
    , m_sortMenu(new QMenu(this))
    , m_sort(new SidebarSortMenuLabel(m_sortMenu, this))
{
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (QWidget* control : {static_cast<QWidget*>(m_newNote), static_cast<QWidget*>(m_delete),
                             static_cast<QWidget*>(m_previews), static_cast<QWidget*>(m_dates)})
        layout->addWidget(control);
    // The stretch takes up the free width and pushes the sort control to the far end.
    layout->addStretch();
    layout->addWidget(m_sort);
    m_newNote->setToolTip(SidebarTexts::newNoteHelp());
    // The clicked signal carries no keyboard modifiers, so the bar watches the button's mouse
    // events to learn them.
    m_delete->installEventFilter(this);

    connect(m_newNote, &SidebarBarButton::clicked, this, [&menus] { menus.newNote(); });
    connect(m_delete, &SidebarBarButton::clicked, this, [this, &deleteFlow] { deleteFlow.deleteSelected(m_deleteModifiers); });
    // Only the store's flag is flipped here; the button's symbol and tooltip follow through
    // showPreviewsChanged and updateFlags.
    connect(m_previews, &SidebarBarButton::clicked, this, [this] { m_store.setShowPreviews(!m_store.showPreviews()); });
    connect(m_dates, &SidebarBarButton::clicked, this, [this] { m_store.setShowDates(!m_store.showDates()); });
    // The deletion targets depend on both the multi-selection and the store's selected URL, so a
    // change of either one refreshes the tooltip.
    connect(&m_appState, &AppState::selectedURLsChanged, this, &SidebarBottomBar::updateDeleteHelp);
    connect(&m_store, &NoteStore::selectedURLChanged, this, &SidebarBottomBar::updateDeleteHelp);
    connect(&m_store, &NoteStore::showPreviewsChanged, this, &SidebarBottomBar::updateFlags);
    connect(&m_store, &NoteStore::showDatesChanged, this, &SidebarBottomBar::updateFlags);
    connect(&m_prefs, &AppPreferences::fileSortModeChanged, this, &SidebarBottomBar::updateSortMenu);
    // The menu has to be filled before updateSortMenu runs, because that method walks the existing
    // actions to place the check mark.
    buildSortMenu();
    updateDeleteHelp();
    updateFlags();
    updateSortMenu();
}

// The button acts on release; the release's own modifiers say whether Alt was held.
bool SidebarBottomBar::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before the button handles the event, so the modifiers are already
    // stored when the release emits clicked. The event is passed on, not consumed.
    if (watched == m_delete && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress))
        m_deleteModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

void SidebarBottomBar::paintEvent(QPaintEvent*)
{
    // Black at a tenth of full opacity darkens whatever lies beneath the bar instead of replacing
    // it.
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.1f));
}

void SidebarBottomBar::updateDeleteHelp()
{
    // This is the same target computation that SidebarDeleteFlow uses, so the count in the tooltip
    // matches what a click would act on.
    const QSet<QUrl> targets = SidebarSelection::deletionTargetURLs(m_appState.selectedURLs(), m_store.selectedURL());
    m_delete->setToolTip(SidebarTexts::deleteHelp(targets.size()));
}

void SidebarBottomBar::updateFlags()
{
    m_previews->setSymbol(SidebarTexts::previewsSymbol(m_store.showPreviews()));
    m_previews->setToolTip(SidebarTexts::previewsHelp(m_store.showPreviews()));
    m_dates->setSymbol(SidebarTexts::datesSymbol(m_store.showDates()));
    m_dates->setToolTip(SidebarTexts::datesHelp(m_store.showDates()));
}

void SidebarBottomBar::buildSortMenu()
{
    for (FileSortMode mode : fileSortModeCases()) {
        QAction* item = m_sortMenu->addAction(displayName(mode));
        // The raw value is the key by which updateSortMenu finds the current mode's entry; the
        // displayed text plays no part in it.
        item->setData(rawValue(mode));
        connect(item, &QAction::triggered, this, [this, mode] {
            // The preference is written before the rescan is requested, so anything that reads the
            // mode during the rescan gets the new one.
            m_prefs.setFileSortMode(mode);
            m_store.rescan();
        });
    }
}

void SidebarBottomBar::updateSortMenu()
{
    const FileSortMode current = m_prefs.fileSortMode();
    const QIcon check = SymbolIcons::icon(QStringLiteral("checkmark"), m_sortMenu->palette().text().color());
    for (QAction* item : m_sortMenu->actions()) {
        const bool isCurrent = item->data().toString() == rawValue(current);
        item->setIcon(isCurrent ? check : QIcon());
        // The property names the symbol on show, which can be read back and compared; a QIcon has
        // no equality operator.
        item->setProperty("symbol", isCurrent ? QStringLiteral("checkmark") : QString());
    }
    m_sort->setToolTip(SidebarTexts::sortHelp(current));
}
