#pragma once

#include "MirelNotes/Navigator/PaneControlsModel.h"

#include <QColor>
#include <QWidget>

class QToolButton;

// The row of controls in a preview pane's header: open in window, new tab,
// close, a separator, line numbers, the change group (marks toggle with its
// count, previous and next change) and the mode picker. It shows what
// PaneControlsModel decides and reports clicks; it holds no state.
class PaneControls : public QWidget {
    Q_OBJECT

public:
    struct Colors {
        QColor foreground;
        QColor dim;
        QColor accent;
    };

    explicit PaneControls(QWidget* parent = nullptr);

    void showControls(const PaneControlsModel::Controls& controls, PreviewMode mode, const Colors& colors);

signals:
    void openInWindowClicked();
    void newTabClicked();
    void closeClicked();
    void lineNumbersClicked();
    void diffMarkersClicked();
    void previousChangeClicked();
    void nextChangeClicked();
    void modeChosen(PreviewMode mode);

private:
    QToolButton* addIconButton(const QString& name, const QString& help);
    QWidget* makeModePicker();
    void paintModePicker(PreviewMode mode, const Colors& colors);
    static QColor toneColor(PaneControlsModel::Tone tone, const Colors& colors);

    QToolButton* m_openInWindow;
    QToolButton* m_newTab;
    QToolButton* m_close;
    QWidget* m_separator;
    QToolButton* m_lineNumbers;
    QToolButton* m_marks;
    QToolButton* m_previous;
    QToolButton* m_next;
    QList<QToolButton*> m_modes;
};
