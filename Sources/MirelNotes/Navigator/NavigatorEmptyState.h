#pragma once

#include <QColor>
#include <QWidget>

// What replaces the results list when no note matches: a faint magnifier over
// "Start typing to search" while the query is empty, else a page under a
// magnifier over "No results for" and the query in double quotes.
class NavigatorEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit NavigatorEmptyState(QWidget* parent = nullptr);

    static QString symbolName(const QString& query);
    static QString message(const QString& query);

    void setQuery(const QString& query);
    void setDim(const QColor& dim);
    QString query() const { return m_query; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_query;
    QColor m_dim;
};
