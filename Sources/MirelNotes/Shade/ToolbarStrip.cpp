#include "ToolbarStrip.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "ToolbarDragArea.h"

#include "MirelNotes/Ui/AppState.h"

#include <QHBoxLayout>
#include <QPainter>

ToolbarStrip::ToolbarStrip(AppState& appState, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_dragArea(new ToolbarDragArea(this))
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(stripHeight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    m_dragArea->lower();
    connect(&appState, &AppState::isDarkThemeChanged, this, qOverload<>(&QWidget::update));
}

void ToolbarStrip::resizeEvent(QResizeEvent*)
{
    m_dragArea->setGeometry(rect());
}

void ToolbarStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShadeStyle::ultraThinTint(m_appState.isDarkTheme(), materialOpacity));
    painter.fillRect(rect(), ShadeStyle::accent(m_prefs, accentOpacity));
}
