/*
 * Fits the panel into the layer on each resize and turns a press beside it into clearing the
 * picker's flag; it does not hide or delete itself.
 */
#include "ThemePickerContainerView.h"

#include "ParentCover.h"
#include "ThemePickerGeometry.h"
#include "ThemePickerPanel.h"

#include "MirelNotes/Ui/AppState.h"

#include <QMouseEvent>

ThemePickerContainerView::ThemePickerContainerView(AppState& appState, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_panel(new ThemePickerPanel(appState, prefs, this))
{
    // The panel passes focus on to its search field, so focusing this layer focuses that field.
    setFocusProxy(m_panel);
    ParentCover::install(*this);
}

void ThemePickerContainerView::resizeEvent(QResizeEvent*)
{
    m_panel->setGeometry(ThemePickerGeometry::panelRect(size()));
}

void ThemePickerContainerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()))
        m_appState.setShowThemePicker(false);
}
