#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Plugins/TimelineModel.h"
#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPropertyAnimation;
class QToolButton;
class QVBoxLayout;

// One note of a journal: its time or day, a dot in its workspace's colour,
// the title (a click opens the note), the workspace and tag chips, the mood,
// and a two-line preview that a chevron expands to the whole body.
class TimelineRow : public QWidget {
    Q_OBJECT

public:
    // What the row looks like beyond its note, worked out by the timeline.
    struct Look {
        Theme theme = Theme::dark;
        TimelineModel::DateColumn date;
        QColor dotColor;
        std::optional<QString> groupLabel;
    };

    // The tallest an expanded body grows; a longer one scrolls inside the row.
    static constexpr int bodyMaxHeight = 480;

    TimelineRow(MarkdownDocument document, Look look, bool expanded, QWidget* parent = nullptr);

    const MarkdownDocument& document() const { return m_document; }
    bool isExpanded() const { return m_expanded; }
    // Shows the whole body or the preview, sliding between their heights.
    void setExpanded(bool expanded);

    QToolButton& chevron() const { return *m_chevron; }
    QLabel& title() const { return *m_title; }
    // The preview line; none when the body gives none.
    QLabel* previewLabel() const { return m_preview; }
    // The whole body; none until the row is first expanded.
    QPlainTextEdit* bodyView() const { return m_body; }

signals:
    void expandedChanged(bool expanded);
    void titleClicked(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeDateColumn() const;
    QWidget* makeDot() const;
    QWidget* makeHeader();
    QLabel* makeChip(const QString& text, double backgroundOpacity) const;
    void makeBodyArea(QVBoxLayout& column);
    void showExpansion();
    void makeBodyView();
    void fitBodyHeight();
    QColor colorOf(SemanticToken token, double opacity = 1) const;

    MarkdownDocument m_document;
    Look m_look;
    bool m_expanded = false;
    QToolButton* m_chevron = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_bodyArea = nullptr;
    QLabel* m_preview = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QPointer<QPropertyAnimation> m_slide;
};
