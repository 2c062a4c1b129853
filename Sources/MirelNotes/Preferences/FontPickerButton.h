#pragma once

#include "FontFamilyModel.h"

#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotes/Ui/ValueBinding.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class FontPickerPopover;

// A compact button showing a font family's name as written; a click opens a
// pop-over listing every installed family under a filter field, scrolled to
// the family shown. Choosing a family writes its name and closes the pop-over.
// The button shows the family the views draw for the stored name (a name that
// is not installed is drawn in a family that is); the name stays as stored.
class FontPickerButton : public QAbstractButton {
    Q_OBJECT

public:
    // The family drawn for a stored name; none: the name as written.
    using DrawnFamily = std::function<QString(const QString&)>;

    explicit FontPickerButton(ValueBinding<QString> fontName, FontFamilySource families = installedFontFamilies,
                              DrawnFamily drawnFamily = {}, QWidget* parent = nullptr);

    QString shownFamily() const;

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
    DrawnFamily m_drawnFamily;
    bool m_showPopover = false;
    QString m_filter;
    QPointer<PopoverPanel> m_panel;
};
