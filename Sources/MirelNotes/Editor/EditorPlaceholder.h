#pragma once

#include <QWidget>

// What the editor pane shows with no note selected: the "note.text" symbol
// above "No note selected", faint, in the middle of the pane.
class EditorPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit EditorPlaceholder(bool dark, QWidget* parent = nullptr);

    void setDark(bool dark);
    static QString message() { return QStringLiteral("No note selected"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark;
};
