#include "EditorBackground.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QPainter>

EditorBackground::EditorBackground(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    setMinimumSize(0, 0);
}

void EditorBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShadeStyle::documentBackground(m_prefs));
    if (m_prefs.tintEditorBackground())
        painter.fillRect(rect(), ShadeStyle::accent(m_prefs, tintOpacity));
}
