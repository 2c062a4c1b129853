#pragma once

#include <QList>
#include <QStringView>

#include <vector>

// Both texts' lines (views into the texts) and a class number per line: equal
// lines share a number, so the searches compare integers, never characters.
struct LineDiffLines {
    QList<QStringView> a;
    QList<QStringView> b;
    std::vector<int> idsA;
    std::vector<int> idsB;
    int classes = 0;

    // Texts are cut at every LF and nowhere else: the empty text is one empty
    // line and a CR stays in its line. The views point into the texts, which
    // must outlive the result.
    static QList<QStringView> splitAtLineFeeds(QStringView text);
    static LineDiffLines classify(QStringView oldText, QStringView newText);
};

// Old lines [a0, a1) against new lines [b0, b1).
struct LineDiffRange {
    int a0 = 0;
    int a1 = 0;
    int b0 = 0;
    int b1 = 0;

    int n() const { return a1 - a0; }
    int m() const { return b1 - b0; }
};
