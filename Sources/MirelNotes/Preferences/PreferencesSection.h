#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One section of a preferences form in the grouped style: a header above a
// rounded panel that holds the section's rows.
class PreferencesSection : public QWidget {
    Q_OBJECT

public:
    // No title: the panel alone.
    explicit PreferencesSection(const QString& title = {}, QWidget* parent = nullptr);

    // The panel, as the parent of the rows.
    QWidget& panel() const { return *m_panel; }
    template <typename Row>
    Row* add(Row* row)
    {
        addWidget(row);
        return row;
    }
    void addWidget(QWidget* row);
    void addDivider();
    // A line of small secondary text under a control.
    QLabel* addNote(const QString& text);

private:
    QWidget* m_panel;
    QVBoxLayout* m_rows;
};
