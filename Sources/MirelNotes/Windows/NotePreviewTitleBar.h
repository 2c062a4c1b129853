#pragma once

#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

// The note preview window's title bar: the workspace's dot and name, a rule,
// the note's name over its folder, and on the right the line-number button,
// the preview/raw switch, a separator and the outline button. It shows what
// it is told and reports clicks; it holds no state.
class NotePreviewTitleBar : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QColor background;
        QColor foreground;
        QColor dim;
        QColor accent; // of the buttons that are on
    };
    struct State {
        bool showLineNumbers = false;
        PreviewMode mode = PreviewMode::preview;
        bool showSidebar = true;
    };

    explicit NotePreviewTitleBar(QWidget* parent = nullptr);

    void setNote(const QString& name, const QString& folder);
    void setWorkspace(const QString& name, const QColor& color);
    void setState(const State& state, const Look& look);

    QString noteName() const;
    QString folder() const { return m_folderText; }
    QString workspaceName() const;
    QToolButton& lineNumbersButton() const { return *m_lineNumbers; }
    QToolButton& outlineButton() const { return *m_outline; }
    // Preview, then raw: the window offers no diff.
    const QList<QToolButton*>& modeButtons() const { return m_modes; }

signals:
    void lineNumbersClicked();
    void modeChosen(PreviewMode mode);
    void outlineClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeWorkspaceLabel();
    QWidget* makeNames();
    QWidget* makeControls();
    QToolButton* makeIconButton(const QString& name);
    void paintModes(PreviewMode mode, const Look& look);
    void elideFolder();

    QWidget* m_dot = nullptr;
    QLabel* m_workspace = nullptr;
    QWidget* m_rule = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_folder = nullptr;
    QString m_folderText;
    QToolButton* m_lineNumbers = nullptr;
    QList<QToolButton*> m_modes;
    QWidget* m_separator = nullptr;
    QToolButton* m_outline = nullptr;
};
