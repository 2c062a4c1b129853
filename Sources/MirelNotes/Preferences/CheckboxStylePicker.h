#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>
#include <QWidget>

class CheckboxStyleCell;
class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// The choice of drawn task checkboxes: "Checkboxes", a grid of the five styles
// (three in the first row, two in the second) and the colour mode as three
// exclusive buttons. It keeps nothing: the cells and buttons follow the two
// bindings, and a click writes through them.
class CheckboxStylePicker : public QWidget {
    Q_OBJECT

public:
    // The accent's red, green and blue are drawn opaque; its alpha is not used.
    CheckboxStylePicker(ValueBinding<CheckboxStyle> style, ValueBinding<CheckboxColorMode> colorMode,
                        const PaletteColor& accentColor, QWidget* parent = nullptr);

    const QList<CheckboxStyleCell*>& cells() const { return m_cells; }
    // The colour mode's buttons, in the order of the modes.
    QList<QAbstractButton*> modeButtons() const;

private:
    void buildCells(const QColor& accent, QGridLayout& grid);
    QWidget* buildModeChoice();
    void refresh();

    ValueBinding<CheckboxStyle> m_style;
    ValueBinding<CheckboxColorMode> m_colorMode;
    QList<CheckboxStyleCell*> m_cells;
    QButtonGroup* m_modes;
};
