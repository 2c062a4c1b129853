#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

class CheckboxMiniPreview;
class QLabel;

// One cell of the checkbox picker: the style unchecked and checked, its name
// below, and, when selected, a tint and an inner border in the accent colour.
// A click anywhere on it runs the cell's action.
class CheckboxStyleCell : public QAbstractButton {
    Q_OBJECT

public:
    CheckboxStyleCell(CheckboxStyle style, const QColor& accent, std::function<void()> action,
                      QWidget* parent = nullptr);

    CheckboxStyle style() const { return m_style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setColorMode(CheckboxColorMode mode);
    CheckboxMiniPreview& preview(bool checked) const { return checked ? *m_checked : *m_unchecked; }
    QLabel& label() const { return *m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CheckboxStyle m_style;
    QColor m_accent;
    bool m_selected = false;
    CheckboxMiniPreview* m_unchecked;
    CheckboxMiniPreview* m_checked;
    QLabel* m_label;
};
