#pragma once

#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QAbstractButton>
#include <QPointer>

class HSBColorPicker;

// A square swatch of the bound colour; a click opens the colour picker in a
// dark pop-over below it, another click or a click outside closes it. Each
// opening builds a new picker, which reads the colour afresh.
class ColorTileButton : public QAbstractButton {
    Q_OBJECT

public:
    ColorTileButton(ValueBinding<PaletteColor> color, int size, QWidget* parent = nullptr);

    bool showPicker() const { return m_showPicker; }
    // The open pop-over and its picker; null while closed.
    PopoverPanel* popover() const { return m_popover; }
    HSBColorPicker* picker() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void open();

    ValueBinding<PaletteColor> m_color;
    int m_size;
    bool m_showPicker = false;
    QPointer<PopoverPanel> m_popover;
};
