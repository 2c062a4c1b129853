#include "DefaultResultView.h"

#include "DefaultResultColumns.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int dateRole = Qt::UserRole + 1;

// A list row: the title at the left, the date at the right in the muted caption.
class DefaultResultRowDelegate : public QStyledItemDelegate {
public:
    DefaultResultRowDelegate(Theme theme, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_theme(theme)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect area = option.rect.adjusted(8, 0, -8, 0);
        const QString date = index.data(dateRole).toString();
        painter->save();
        painter->setFont(ShadeStyle::font(11));
        painter->setPen(PluginPalette::color(m_theme, SemanticToken::muted));
        const int dateWidth = date.isEmpty() ? 0 : painter->fontMetrics().horizontalAdvance(date) + 8;
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, date);
        painter->setFont(ShadeStyle::font(13));
        painter->setPen(PluginPalette::color(m_theme, SemanticToken::foreground));
        const QRect titleArea = area.adjusted(0, 0, -dateWidth, 0);
        const QString title = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, titleArea.width());
        painter->drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 28}; }

private:
    Theme m_theme;
};

// A list row: the note's title and URL, and its date worked out only when the
// row is drawn. A date is read in the local time zone, which costs a look-up
// on disk: a result of 40,000 notes would pay for all of them before the
// first row shows.
class DefaultResultRow : public QListWidgetItem {
public:
    explicit DefaultResultRow(const MarkdownDocument& document)
        : QListWidgetItem(document.title)
        , m_document(document)
    {
        setData(Qt::UserRole, document.id);
    }

    QVariant data(int role) const override
    {
        return role == dateRole ? DefaultResultView::dateText(m_document) : QListWidgetItem::data(role);
    }

private:
    const MarkdownDocument m_document;
};

} // namespace

DefaultResultView::DefaultResultView(std::optional<QString> groupBy, QList<MarkdownDocument> documents,
                                     AppPreferences& prefs, Opener open, QWidget* parent)
    : QWidget(parent)
    , m_groupBy(std::move(groupBy))
    , m_documents(std::move(documents))
    , m_prefs(prefs)
    , m_open(std::move(open))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&m_prefs, &AppPreferences::changed, this, &DefaultResultView::rebuild);
}

QList<QueryResult::Group> DefaultResultView::groupDocuments(const QList<MarkdownDocument>& documents,
                                                            const QString& field)
{
    QList<QueryResult::Group> groups;
    QHash<QString, qsizetype> positions;
    for (const MarkdownDocument& document : documents) {
        const std::optional<FrontMatterValue> value = document.frontMatter.value(field);
        const QString key = value ? value->asString() : missingValueKey;
        const auto found = positions.constFind(key);
        if (found != positions.constEnd()) {
            groups[*found].documents.append(document);
            continue;
        }
        positions.insert(key, groups.size());
        groups.append({key, {document}});
    }
    return groups;
}

QString DefaultResultView::dateText(const MarkdownDocument& document)
{
    const std::optional<FrontMatterValue> value = document.frontMatter.value(QStringLiteral("date"));
    const std::optional<QDateTime> date = value ? value->dateValue() : std::nullopt;
    return date ? QLocale().toString(date->toLocalTime().date(), QStringLiteral("MMM d")) : QString();
}

void DefaultResultView::rebuild()
{
    delete m_page;
    m_list = nullptr;
    m_columns = nullptr;
    const Theme theme = m_prefs.theme();
    m_page = m_groupBy ? groupedPage(theme) : listPage(theme);
    layout()->addWidget(m_page);
}

QWidget* DefaultResultView::groupedPage(Theme theme)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_columns = new DefaultResultColumns(groupDocuments(m_documents, *m_groupBy), theme, m_open);
    m_columns->setAutoFillBackground(false);
    scroll->setWidget(m_columns);
    // The scroll area fills its widget with the palette's window colour, the
    // light default under a style sheet: the page shows through instead.
    m_columns->setAutoFillBackground(false);
    return scroll;
}

QWidget* DefaultResultView::listPage(Theme theme)
{
    m_list = new QListWidget;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new DefaultResultRowDelegate(theme, m_list));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    // Every row is as high as the delegate's one height: the list then places
    // rows by arithmetic instead of measuring each of them.
    m_list->setUniformItemSizes(true);
    for (const MarkdownDocument& document : m_documents)
        m_list->addItem(new DefaultResultRow(document));
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_open(item->data(Qt::UserRole).toUrl()); });
    return m_list;
}
