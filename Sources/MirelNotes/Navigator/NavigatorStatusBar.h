#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// The line under the navigator's content: the focused pane's line count and
// its last load and render times (each only when known), then, at the right
// end, the number of results.
class NavigatorStatusBar : public QWidget {
    Q_OBJECT

public:
    struct Values {
        std::optional<int> lineCount;
        std::optional<double> wallMs;
        std::optional<double> renderMs;
        qsizetype results = 0;
    };

    explicit NavigatorStatusBar(QWidget* parent = nullptr);

    // "1 line", "0 lines".
    static QString lineText(qint64 count);
    // "130ms wall / 12ms render", each rounded to a whole number.
    static QString timingText(double wallMs, double renderMs);
    // "1 result", "0 results".
    static QString resultsText(qint64 count);

    void setValues(const Values& values);
    void setDim(const QColor& dim);

    QLabel& lineLabel() const { return *m_lines; }
    QLabel& timingLabel() const { return *m_timing; }
    QLabel& resultsLabel() const { return *m_results; }

private:
    QLabel* makeLabel(const QString& name);

    QLabel* m_lines;
    QLabel* m_timing;
    QLabel* m_results;
};
