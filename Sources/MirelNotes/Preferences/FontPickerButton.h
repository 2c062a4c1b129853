#pragma once

#include "FontFamilyModel.h"

#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotes/Ui/ValueBinding.h"

#include <QAbstractButton>
#include <QPointer>

class FontPickerPopover;

// A compact button showing a font family's name as written; a click opens a
// pop-over listing every installed family under a filter field, scrolled to
// the current one. Choosing a family writes its name and closes the pop-over.
// A name that is not installed still shows on the button.
class FontPickerButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FontPickerButton(ValueBinding<QString> fontName, FontFamilySource families = installedFontFamilies,
                              QWidget* parent = nullptr);

    bool showPopover() const { return m_showPopover; }
    const QString& filter() const { return m_filter; }
    // The open pop-over's content; null while closed.
    FontPickerPopover* popover() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();
    void choose(const QString& family);

    ValueBinding<QString> m_fontName;
    FontFamilySource m_families;
    bool m_showPopover = false;
    QString m_filter;
    QPointer<PopoverPanel> m_panel;
};
