#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/AdaptiveColor.h"

#include <QWidget>

class ColorTileButton;
class PlainTextButton;
class QCheckBox;
class QLabel;

// The one-line editor of a user colour setting: a switch and the name, then,
// while the setting is on, the dark colour's tile, either "Light: auto" or an
// explicit light tile with "auto", and "Reset". Every action writes the whole
// setting once through the binding; the row keeps no state of its own.
class AdaptiveColorRow : public QWidget {
    Q_OBJECT

public:
    AdaptiveColorRow(const QString& label, ValueBinding<AdaptiveColor> value, AdaptiveColor defaultValue,
                     QWidget* parent = nullptr);

    QCheckBox& enabledBox() const { return *m_enabled; }
    QLabel& nameLabel() const { return *m_name; }
    ColorTileButton& darkTile() const { return *m_darkTile; }
    ColorTileButton& lightTile() const { return *m_lightTile; }
    PlainTextButton& lightAutoButton() const { return *m_lightAuto; }
    PlainTextButton& autoButton() const { return *m_auto; }
    PlainTextButton& resetButton() const { return *m_reset; }

private:
    ValueBinding<PaletteColor> colorBinding(PaletteColor AdaptiveColor::*field,
                                            AdaptiveColor (*edit)(const AdaptiveColor&, const PaletteColor&)) const;
    void write(const AdaptiveColor& next) const;
    void refresh();

    ValueBinding<AdaptiveColor> m_value;
    AdaptiveColor m_default;
    QCheckBox* m_enabled;
    QLabel* m_name;
    QWidget* m_trailing;
    QLabel* m_darkCaption;
    ColorTileButton* m_darkTile;
    PlainTextButton* m_lightAuto;
    QLabel* m_lightCaption;
    ColorTileButton* m_lightTile;
    PlainTextButton* m_auto;
    PlainTextButton* m_reset;
};
