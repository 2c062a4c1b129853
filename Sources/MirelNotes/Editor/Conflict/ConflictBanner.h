#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

// The orange strip above the editor while an outside change to the open note
// could not be merged: "Merge conflict", then "Keep mine", "Keep theirs" and
// "View diff".
class ConflictBanner : public QWidget {
    Q_OBJECT

public:
    ConflictBanner(std::function<void()> onKeepMine, std::function<void()> onKeepTheirs,
                   std::function<void()> onViewDiff, QWidget* parent = nullptr);

    QPushButton* button(const QString& title) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* addButton(const QString& title, std::function<void()> action);
};
