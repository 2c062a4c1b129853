#pragma once

#include "FontFamilyModel.h"

#include <QWidget>

class FontFamilyDelegate;
class QLineEdit;
class QListView;

// The font picker's pop-over content, 260 × 320: a filter field, a divider and
// the list of families, each in its own face, the current one tinted.
class FontPickerPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{260, 320};

    FontPickerPopover(FontFamilySource source, std::function<QString()> current, QWidget* parent = nullptr);

    QLineEdit& filterField() const { return *m_filter; }
    QListView& list() const { return *m_list; }
    FontFamilyModel& model() const { return *m_model; }
    FontFamilyDelegate& delegate() const { return *m_delegate; }
    // Centres the current family's row, or shows the top when it is not listed.
    void scrollToCurrent();

signals:
    void chosen(const QString& family);

private:
    std::function<QString()> m_current;
    FontFamilyModel* m_model;
    FontFamilyDelegate* m_delegate;
    QLineEdit* m_filter;
    QListView* m_list;
};
