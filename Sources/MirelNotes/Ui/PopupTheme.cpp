#include "PopupTheme.h"

#include "MirelNotes/Platform/AppearancePalette.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QWidget>

PopupTheme::PopupTheme(const AppPreferences& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{
}

// At every show, not once: a menu kept from before a theme switch (the menu
// bar's, a button's) opens in the theme chosen since. The show event comes
// before the window is mapped, so the first frame has the new colours.
bool PopupTheme::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() == Qt::Popup)
            themePopup(*widget);
    }
    return QObject::eventFilter(watched, event);
}

// The menus and a drop-down's list; the pop-over panels keep the colours
// they set themselves.
void PopupTheme::themePopup(QWidget& popup) const
{
    const QPalette colors = appearancePalette(isDark(m_prefs.theme()));
    if (qobject_cast<QMenu*>(&popup)) {
        popup.setPalette(colors);
    } else if (qobject_cast<QComboBox*>(popup.parentWidget())) {
        popup.setPalette(colors);
        // The list holds colours of its own, taken from its combo box.
        if (auto* list = popup.findChild<QAbstractItemView*>())
            list->setPalette(colors);
    }
}
