#pragma once

#include "MirelNotesCore/Database/MarkdownQuery.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppPreferences;
class DefaultResultColumns;
class QListWidget;

// The page of a plug-in without a layout of its own: with a grouping field, a
// row of columns of cards, one column per value; else a list of the notes'
// titles and dates. A click on a card or a row opens the note. Keeps no state;
// follows the theme. Rows and cards are painted, and columns made as they come
// into sight, so a result of any size shows at once.
class DefaultResultView : public QWidget {
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;

    DefaultResultView(std::optional<QString> groupBy, QList<MarkdownDocument> documents, AppPreferences& prefs,
                      Opener open, QWidget* parent = nullptr);

    // The list presentation's list; none when grouped.
    QListWidget* list() const { return m_list; }
    // The grouped presentation's columns; none without a grouping field.
    DefaultResultColumns* columns() const { return m_columns; }

    // The group of the documents without the field.
    static inline const QString missingValueKey = QStringLiteral("(none)");

    // The documents by the text of their front-matter value under `field`
    // ("(none)" without one), groups in order of first occurrence.
    static QList<QueryResult::Group> groupDocuments(const QList<MarkdownDocument>& documents, const QString& field);
    // A front-matter "date" as "MMM d" in the user's locale; empty for any other value.
    static QString dateText(const MarkdownDocument& document);

private:
    void rebuild();
    QWidget* groupedPage(Theme theme);
    QWidget* listPage(Theme theme);

    std::optional<QString> m_groupBy;
    QList<MarkdownDocument> m_documents;
    AppPreferences& m_prefs;
    Opener m_open;
    QWidget* m_page = nullptr;
    QListWidget* m_list = nullptr;
    DefaultResultColumns* m_columns = nullptr;
};
