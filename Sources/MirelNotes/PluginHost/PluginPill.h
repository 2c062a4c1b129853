#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// A rounded plain-text label on a tinted fill: badges, badge rows and the
// board's chips.
struct PluginPill {
    QColor text;
    QColor fill;
    QFont font;
    int horizontalPadding = 6;
    int verticalPadding = 2;
    int radius = 4;

    QLabel* make(const QString& content) const;
};
