#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a sidebar tab shows when it has nothing to list: a faint symbol, a
// title and a line of help below it, centred near the top, and optionally a
// borderless button under them.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString symbol;
        int symbolSize = 24;
        double symbolOpacity = 0.2;
        int titleSize = 12;
        QFont::Weight titleWeight = QFont::Normal;
        double titleOpacity = 0.35;
        double detailOpacity = 0.2;
        int spacing = 8;
    };

    EmptyStateView(const Look& look, const QString& title, const QString& detail, QWidget* parent = nullptr);

    QPushButton* addButton(const QString& text);
    QString title() const;
    QString detail() const;
    QPushButton* button() const { return m_button; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_button = nullptr;
};
