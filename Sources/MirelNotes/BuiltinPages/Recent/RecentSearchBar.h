#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class RecentChip;
class RecentPageModel;

// The recent-notes search: the field bound to the page's query, its clear
// button while it holds text, and the "Content" switch.
class RecentSearchBar : public QWidget {
    Q_OBJECT

public:
    explicit RecentSearchBar(RecentPageModel& model, QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }
    QToolButton& clearButton() const { return *m_clear; }
    RecentChip& contentChip() const { return *m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void queryChanged();
    void contentSwitched();

    RecentPageModel& m_model;
    QLineEdit* m_field;
    QToolButton* m_clear;
    RecentChip* m_content;
};
