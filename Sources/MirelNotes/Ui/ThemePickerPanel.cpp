/*
 * Joins the search field, the list and the selection model. Typing, keys and clicks first change
 * m_model, then showSelection copies its row to the list, and preview leaves the theme for a timer
 * to write to the preferences. m_syncing marks the list changes made by this code, so that they
 * are not taken for the user's. Confirming or hiding the panel writes a waiting theme at once
 * instead of leaving it to the timer.
 */
#include "ThemePickerPanel.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "ThemePickerGeometry.h"
#include "ThemeRowDelegate.h"

#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

#include <utility>

namespace {

constexpr double cornerRadius = 10;

} // namespace

ThemePickerPanel::ThemePickerPanel(AppState& appState, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_model(prefs.theme())
{
    setFocusPolicy(Qt::StrongFocus);
    m_previewFold.setSingleShot(true);
    // A zero interval fires on a later pass of the event loop, so handling the current key never
    // waits for the write.
    m_previewFold.setInterval(0);
    connect(&m_previewFold, &QTimer::timeout, this, &ThemePickerPanel::writePendingPreview);
    buildSearchField();
    buildList();
    fillRows();
    // Only shows the current theme's row; no preview is requested, so opening the picker writes
    // nothing.
    showSelection(true);
    connect(&m_prefs, &AppPreferences::themeChanged, m_list->viewport(), qOverload<>(&QWidget::update));
}

void ThemePickerPanel::buildSearchField()
{
    m_search = new QLineEdit(this);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search themes\u2026"));
    m_search->setFont(ShadeStyle::font(14));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colors = m_search->palette();
    colors.setColor(QPalette::Text, Qt::white);
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.4f));
    m_search->setPalette(colors);
    // The filter sees keys before the field does, so Up, Down, Return and Escape act on the picker
    // while the cursor stays in the text.
    m_search->installEventFilter(this);
    setFocusProxy(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &ThemePickerPanel::applyQuery);
}

void ThemePickerPanel::buildList()
{
    m_list = new QListView(this);
    m_list->setModel(&m_rows);
    m_list->setItemDelegate(new ThemeRowDelegate(m_prefs, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    QPalette colors = m_list->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(colors);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::doubleClicked, this, &ThemePickerPanel::confirm);
    // Connect only after setModel, which gives the view a new selection model; a connection to an
    // earlier one would miss the changes.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing)
                    rowChosen(current);
            });
}

// Rebuilds the items in the order of the model's rows, so a row number means the same theme in
// both. The flag keeps selection changes during the rebuild from reaching rowChosen.
void ThemePickerPanel::fillRows()
{
    m_syncing = true;
    m_rows.clear();
    for (Theme theme : m_model.rows()) {
        auto* item = new QStandardItem(displayName(theme));
        item->setData(int(theme), ThemeRowDelegate::themeRole);
        item->setEditable(false);
        m_rows.appendRow(item);
    }
    m_syncing = false;
}

void ThemePickerPanel::showSelection(bool scroll)
{
    // With no matches the model's index is still 0, but the list has no such row.
    if (!m_model.selectedTheme())
        return;
    const QModelIndex row = m_rows.index(m_model.selectedIndex(), 0);
    m_syncing = true;
    m_list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    if (scroll)
        m_list->scrollTo(row);
}

// Replaces any theme still waiting and restarts the timer: three Down keys handled from row 2
// before it fires write row 5 only. Without a theme it returns early, so a query that matches
// nothing leaves an earlier waiting preview in place.
void ThemePickerPanel::preview(std::optional<Theme> theme)
{
    if (!theme)
        return;
    m_pendingPreview = theme;
    m_previewFold.start();
}

void ThemePickerPanel::writePendingPreview()
{
    m_previewFold.stop();
    // The waiting theme is taken out before setTheme runs, so a call back into this method during
    // the write finds nothing to write again.
    if (const std::optional<Theme> theme = std::exchange(m_pendingPreview, std::nullopt))
        m_prefs.setTheme(*theme);
}

void ThemePickerPanel::applyQuery(const QString& query)
{
    const std::optional<Theme> first = m_model.setQuery(query);
    fillRows();
    showSelection(false);
    preview(first);
}

void ThemePickerPanel::rowChosen(const QModelIndex& index)
{
    // Choosing the row the model already has requests no new preview.
    if (!index.isValid() || index.row() == m_model.selectedIndex())
        return;
    preview(m_model.select(index.row()));
    showSelection(false);
}

void ThemePickerPanel::confirm()
{
    const std::optional<Theme> kept = m_model.confirm();
    // With no matching theme, Return does nothing and the picker stays open.
    if (!kept)
        return;
    // Replaces a waiting preview and writes it now, so the kept theme is set before the flag
    // changes.
    m_pendingPreview = kept;
    writePendingPreview();
    close();
}

// Only clears the flag, and stands in for QWidget::close() within this class; a waiting preview is
// written when the panel gets hidden.
void ThemePickerPanel::close()
{
    m_appState.setShowThemePicker(false);
}

bool ThemePickerPanel::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // At either end the model returns the same row's theme again, so the key is still consumed
        // and the row scrolled back into view.
        const std::optional<Theme> theme = m_model.move(key == Qt::Key_Down ? 1 : -1);
        showSelection(true);
        preview(theme);
        return true;
    }
    default:
        return false;
    }
}

bool ThemePickerPanel::listKeyPressed(QKeyEvent& event)
{
    if (handleKey(event.key()))
        return true;
    // Typing on the list goes on with the search.
    m_search->setFocus(Qt::OtherFocusReason);
    // The resent event passes through eventFilter again, now for the field; handleKey declines it
    // a second time and the field then receives it. Returning true keeps the list from acting on
    // the same key.
    QCoreApplication::sendEvent(m_search, &event);
    return true;
}

bool ThemePickerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (watched == m_search)
            return handleKey(key.key()) || QWidget::eventFilter(watched, event);
        if (watched == m_list)
            return listKeyPressed(key);
    }
    return QWidget::eventFilter(watched, event);
}

void ThemePickerPanel::resizeEvent(QResizeEvent*)
{
    m_search->setGeometry(ThemePickerGeometry::searchFieldRect(size()));
    m_list->setGeometry(ThemePickerGeometry::listRect(size()));
    // The new height can leave the selected row out of sight, and the constructor scrolled before
    // the list had this geometry.
    if (m_model.selectedTheme())
        m_list->scrollTo(m_rows.index(m_model.selectedIndex(), 0));
}

void ThemePickerPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_search->setFocus(Qt::OtherFocusReason);
}

void ThemePickerPanel::hideEvent(QHideEvent* event)
{
    // Closing keeps the row the keys stopped on, also when its write is pending.
    writePendingPreview();
    QWidget::hideEvent(event);
}

void ThemePickerPanel::mousePressEvent(QMouseEvent* event)
{
    // A press on the panel's own background stays with the panel.
    event->accept();
}

void ThemePickerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    painter.setBrush(QColor::fromRgbF(0.14f, 0.14f, 0.14f, 0.97f));
    // A 1-px pen is centred on its path, so the half-pixel inset puts the border on whole pixels:
    // at width 320 the path runs from 0.5 to 319.5 and the stroke covers 0 to 320.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillRect(ThemePickerGeometry::separatorRect(size()), QColor::fromRgbF(1, 1, 1, 0.08f));
}
