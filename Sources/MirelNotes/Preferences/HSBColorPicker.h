#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QWidget>

class LabeledSlider;
class QLineEdit;

// The colour picker of a colour tile's pop-over: a swatch of the bound colour,
// its hexadecimal text and four sliders for hue, saturation, brightness and
// alpha. The colour is read when the picker comes on screen; from then on the
// sliders and the field show the picker's own state, and every change of that
// state writes the colour. A change made elsewhere shows in the swatch and the
// alpha track only.
class HSBColorPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 220;

    explicit HSBColorPicker(ValueBinding<PaletteColor> color, QWidget* parent = nullptr);

    double hue() const { return m_h; }
    double saturation() const { return m_s; }
    double brightness() const { return m_b; }
    double alpha() const { return m_a; }
    bool hexValid() const { return m_hexValid; }
    QLineEdit& hexField() const { return *m_hexField; }
    // The rows "H", "S", "B" and "A", in that order.
    LabeledSlider& row(int index) const { return *m_rows.at(index); }
    QRect swatchRect() const;

    // Reads the bound colour into the four components and the field; writes
    // it back once, in its round-tripped form, when a component changed.
    void loadFromColor();
    // Writes the components as the bound colour and shows it in the field.
    void commit();
    // Return in the field: valid text is written as the colour and reloaded.
    void applyHex();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildRows();
    void setComponent(double HSBColorPicker::*component, double value);
    void refreshGradients();
    void setHexText(const QString& text);
    void checkHex();

    ValueBinding<PaletteColor> m_color;
    double m_h = 0;
    double m_s = 0;
    double m_b = 1;
    double m_a = 1;
    bool m_hexValid = true;
    QWidget* m_swatch;
    QLineEdit* m_hexField;
    QList<LabeledSlider*> m_rows;
};
