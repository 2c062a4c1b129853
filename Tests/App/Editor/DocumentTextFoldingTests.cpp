/*
 * Loads strings with unusual line ends and special characters into real editor views and compares
 * what each document holds with what DocumentTextFolding predicts for the same string.
 */
#include "MirelNotes/Editor/DocumentTextFolding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/App/TestTextViews.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The folding table agrees with what a real document gives back.
TEST(DocumentTextFoldingTest, MatchesWhatTheDocumentHolds)
{
    const QList<QString> texts{
        QStringLiteral("plain\nlines"),
        QStringLiteral("crlf\r\nline"),
        QStringLiteral("lone\rcr"),
        QStringLiteral("para\u2029sep"),
        QStringLiteral("frame\ufdd0marks\ufdd1"),
        QStringLiteral("kept\u2028line sep\u00a0nbsp"),
        QString(QChar(0)) + QStringLiteral("nul and \U0001F600"),
        QStringLiteral("unpaired ") + QChar(0xD800) + QStringLiteral(" surrogate"),
    };
    AppState appState;
    MirelTest::TestTextViews textViews;
    for (const QString& text : texts) {
        EditorTextView view(appState, textViews);
        view.loadText(text);
        // toRawText() keeps no-break spaces and U+2028, which toPlainText() would replace. It
        // marks block ends with U+2029, hence the replacement below.
        QString raw = view.document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, u'\n');
        EXPECT_EQ(raw, DocumentTextFolding::folded(text)) << qPrintable(text);
        // Must be true exactly when loading changed nothing, so a wrong answer in either direction
        // fails.
        EXPECT_EQ(DocumentTextFolding::holdsVerbatim(text), raw == text) << qPrintable(text);
        EXPECT_EQ(view.text(), raw) << qPrintable(text); // positions stay those of the note
    }
}

} // namespace
