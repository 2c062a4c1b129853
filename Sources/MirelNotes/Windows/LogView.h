#pragma once

#include <QWidget>

class LogListModel;
class LogStore;
class QLabel;
class QListView;
class QPushButton;

// The content of the log window, dark throughout: a header with the command
// that follows the same messages in the system log and "Clear", then every
// entry of the store, oldest at the top. The list follows the newest entry on
// every append, also once the store is full and drops its oldest with each one.
class LogView : public QWidget {
    Q_OBJECT

public:
    // The system log gets the messages on standard error (this Qt has no
    // journald writer); a desktop session files a program's standard error in
    // the user's journal, where this finds them by their category's prefix.
    static inline const QString followCommand = QStringLiteral("journalctl --user -f -g 'dev.kmarlo.mirelnotes'");

    explicit LogView(LogStore& store, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    LogListModel* model() const { return m_model; }
    QLabel* header() const { return m_header; }
    QPushButton* clearButton() const { return m_clear; }

private:
    QWidget* makeHeader(LogStore& store);
    void followNewest();

    LogListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_header = nullptr;
    QPushButton* m_clear = nullptr;
};
