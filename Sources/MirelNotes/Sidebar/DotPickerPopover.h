#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class AppPreferences;
class FileTreeActions;

// The small pop-up that makes a folder the root of tab groups: one dot per
// visible group, checked where the folder is the group's root; a click
// releases a checked group and assigns any other. It stays open, and redraws
// whenever the preferences change, so several groups can be set in a row.
class DotPickerPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSize = 18;

    DotPickerPopover(AppPreferences& prefs, FileTreeActions& actions, QString rootPath, QWidget* parent = nullptr);

    const QString& rootPath() const { return m_rootPath; }
    // The dots' groups and rectangles, in display order.
    QList<qint64> groups() const;
    QRect dotRect(int position) const;

    // Opens below the anchor (global coordinates), or beside its trailing edge.
    void popUp(const QRect& anchor, Qt::Edge side);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int dotAt(const QPoint& point) const;
    // The dot's help: the workspace's name, as its dot in the shade's toolbar
    // names it, so a reorder never leaves the two naming it apart.
    QString helpText(int position) const;

    AppPreferences& m_prefs;
    FileTreeActions& m_actions;
    QString m_rootPath;
};
