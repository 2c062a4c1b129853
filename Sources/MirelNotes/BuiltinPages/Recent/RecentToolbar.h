#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class RecentPageModel;

// The recent-notes page's top row: its title, the preview switch and the
// "Modified" / "Name" order.
class RecentToolbar : public QWidget {
    Q_OBJECT

public:
    explicit RecentToolbar(RecentPageModel& model, QWidget* parent = nullptr);

    QLabel& title() const { return *m_title; }
    QToolButton& previewToggle() const { return *m_preview; }
    QToolButton& sortButton(int order) const { return order == 0 ? *m_byDate : *m_byName; }
    // The title follows the active workspace.
    void updateTitle();

private:
    QToolButton* segment(const QString& label, int order);
    void previewChanged();
    void sortChanged();

    RecentPageModel& m_model;
    QLabel* m_title;
    QToolButton* m_preview;
    QToolButton* m_byDate;
    QToolButton* m_byName;
};
