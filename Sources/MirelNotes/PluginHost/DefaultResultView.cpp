#include "DefaultResultView.h"

#include "DefaultResultCard.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Markdown/TextCase.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int dateRole = Qt::UserRole + 1;

// The group of the documents without the field.
const QString missingValueKey = QStringLiteral("(none)");

// A group's key capitalised word by word; the missing-value group reads
// "(None)", its first letter raised past the bracket.
QString groupHeading(const QString& key)
{
    return key == missingValueKey ? QStringLiteral("(None)") : TextCase::capitalizedWords(key);
}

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

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(PluginPalette::css(color)));
    return label;
}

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
    scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(12);
    columns->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const QueryResult::Group& group : groupDocuments(m_documents, *m_groupBy))
        columns->addWidget(groupColumn(group, theme), 0, Qt::AlignTop);
    scroll->setWidget(row);
    return scroll;
}

QWidget* DefaultResultView::groupColumn(const QueryResult::Group& group, Theme theme)
{
    auto* column = new QFrame;
    column->setObjectName(QStringLiteral("defaultResultColumn"));
    column->setMinimumWidth(200);
    column->setMaximumWidth(280);
    column->setStyleSheet(QStringLiteral("#defaultResultColumn { background: %1; border-radius: 8px; }")
                              .arg(PluginPalette::css(PluginPalette::color(theme, SemanticToken::surface, 0.5))));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(8);
    stack->addWidget(plainLabel(groupHeading(group.key), ShadeStyle::font(13, QFont::DemiBold),
                                PluginPalette::color(theme, SemanticToken::muted)));
    for (const MarkdownDocument& document : group.documents) {
        auto* card = new DefaultResultCard(document, theme);
        connect(card, &DefaultResultCard::clicked, this, [this](const QUrl& url) { m_open(url); });
        stack->addWidget(card);
    }
    stack->addStretch(1);
    return column;
}

QWidget* DefaultResultView::listPage(Theme theme)
{
    m_list = new QListWidget;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new DefaultResultRowDelegate(theme, m_list));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    for (const MarkdownDocument& document : m_documents) {
        auto* item = new QListWidgetItem(document.title, m_list);
        item->setData(Qt::UserRole, document.id);
        item->setData(dateRole, dateText(document));
    }
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_open(item->data(Qt::UserRole).toUrl()); });
    return m_list;
}
