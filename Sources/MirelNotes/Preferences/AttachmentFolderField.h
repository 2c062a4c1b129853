#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QLineEdit>

// The attachment folder's text field: every keystroke stores the text while
// it names a folder inside the note's folder. While it does not (an absolute
// path, a ".." component, a control character, a component too long for a
// file name), the field turns red with a tooltip and the last accepted value
// stays stored. The empty text is stored as it is.
class AttachmentFolderField : public QLineEdit {
    Q_OBJECT

public:
    explicit AttachmentFolderField(ValueBinding<QString> folder, QWidget* parent = nullptr);

    // Whether the text may be stored: the empty text, or a relative folder
    // whose every component is a plain name, checked as the editor reads the
    // setting (blanks around it trimmed).
    static bool accepts(const QString& text);
    bool isRefused() const { return m_refused; }

private:
    void showValue();
    void edited(const QString& text);
    void showRefused(bool refused);

    ValueBinding<QString> m_folder;
    bool m_refused = false;
};
