#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/Theme.h"

#include <QScrollArea>

class ThemeListRow;

// The Appearance tab's list of every theme, 200 high and scrolling, bound to
// the theme setting: the current theme is marked, a click picks another.
class ThemeList : public QScrollArea {
    Q_OBJECT

public:
    explicit ThemeList(ValueBinding<Theme> theme, QWidget* parent = nullptr);

    const QList<ThemeListRow*>& rows() const { return m_rows; }

private:
    void showCurrent();

    ValueBinding<Theme> m_theme;
    QList<ThemeListRow*> m_rows;
};
