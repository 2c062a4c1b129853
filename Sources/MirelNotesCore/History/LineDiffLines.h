#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <vector>

// A class number per line of both texts: equal lines share a number, so the
// searches compare integers, never characters. The texts' lines themselves
// are not kept.
struct LineDiffLines {
    std::vector<int> idsA;
    std::vector<int> idsB;
    int classes = 0;

    // Texts are cut at every LF and nowhere else: the empty text is one empty
    // line and a CR stays in its line. The views point into the text.
    static QList<QStringView> splitAtLineFeeds(QStringView text);
    static qsizetype lineCount(QStringView text);
    static qsizetype lineCount(QByteArrayView text);
    // UTF-16 lines are equal when their code units are, UTF-8 lines when
    // their bytes are (the same for valid UTF-8).
    static LineDiffLines classify(QStringView oldText, QStringView newText);
    static LineDiffLines classify(QByteArrayView oldText, QByteArrayView newText);

    // The lines both texts start with, whole (each ends with an LF in both),
    // and the offset where the text after them starts.
    struct Head {
        int lines = 0;
        qsizetype offset = 0;
    };
    static Head commonHead(QStringView oldText, QStringView newText);
    static Head commonHead(QByteArrayView oldText, QByteArrayView newText);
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
