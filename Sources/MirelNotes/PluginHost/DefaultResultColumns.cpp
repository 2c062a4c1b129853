#include "DefaultResultColumns.h"

#include "DefaultResultCardDelegate.h"
#include "DefaultResultColumnModel.h"
#include "DefaultResultView.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Markdown/TextCase.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

constexpr int columnPadding = 8;
constexpr int headingToCards = 8;
// Cards measured per pass of the list's layout: a column of 40,000 cards is
// measured over many turns of the event loop, the first screen in the first.
constexpr int cardsPerLayoutPass = 100;

// A group's key capitalised word by word; the missing-value group reads
// "(None)", its first letter raised past the bracket.
QString groupHeading(const QString& key)
{
    return key == DefaultResultView::missingValueKey ? QStringLiteral("(None)") : TextCase::capitalizedWords(key);
}

// One sheet for the whole row: the columns and their parts share it instead
// of each carrying its own.
QString rowStyleSheet(Theme theme)
{
    return QStringLiteral("#defaultResultColumn { background: %1; border-radius: 8px; }"
                          " #defaultResultHeading { color: %2; }"
                          " QListView { background: transparent; border: none; }")
        .arg(PluginPalette::css(PluginPalette::color(theme, SemanticToken::surface, 0.5)),
             PluginPalette::css(PluginPalette::color(theme, SemanticToken::muted)));
}

QListView* cardList(const QueryResult::Group& group, Theme theme)
{
    auto* list = new QListView;
    // Batched before anything asks where a card is (setting the scroll mode
    // does): asked in a single pass, the list measures every card at once.
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(cardsPerLayoutPass);
    list->setModel(new DefaultResultColumnModel(group.documents, list));
    list->setItemDelegate(new DefaultResultCardDelegate(theme, list));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setResizeMode(QListView::Adjust);
    list->viewport()->setAutoFillBackground(false);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    return list;
}

} // namespace

DefaultResultColumns::DefaultResultColumns(QList<QueryResult::Group> groups, Theme theme, Opener open,
                                           QWidget* parent)
    : QWidget(parent)
    , m_groups(std::move(groups))
    , m_theme(theme)
    , m_open(std::move(open))
    , m_columns(size_t(m_groups.size()), nullptr)
{
    setStyleSheet(rowStyleSheet(theme));
    const qsizetype count = m_groups.size();
    const qint64 width = 2 * margin + count * columnWidth + std::max<qsizetype>(0, count - 1) * columnSpacing;
    setMinimumWidth(int(std::min<qint64>(width, QWIDGETSIZE_MAX)));
}

QList<QListView*> DefaultResultColumns::cardLists() const
{
    QList<QListView*> lists;
    for (QFrame* column : m_columns)
        if (column)
            lists.append(column->findChild<QListView*>());
    return lists;
}

void DefaultResultColumns::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    makeColumnsInSight();
}

void DefaultResultColumns::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (size_t index = 0; index < m_columns.size(); ++index)
        if (m_columns[index])
            m_columns[index]->setGeometry(columnGeometry(qsizetype(index)));
    makeColumnsInSight();
}

// The scroll area scrolls by moving this widget inside its viewport: what
// shows is the viewport's width from minus the widget's x.
void DefaultResultColumns::makeColumnsInSight()
{
    if (m_groups.isEmpty())
        return;
    const int left = std::max(0, -x());
    const int right = left + (parentWidget() ? parentWidget()->width() : width());
    constexpr int stride = columnWidth + columnSpacing;
    const qsizetype first = std::max(0, left - margin) / stride;
    const qsizetype last = std::min<qsizetype>(m_groups.size() - 1, std::max(0, right - margin) / stride);
    for (qsizetype index = first; index <= last; ++index) {
        if (m_columns[size_t(index)])
            continue;
        QFrame* column = makeColumn(m_groups[index]);
        column->setParent(this);
        column->setGeometry(columnGeometry(index));
        column->show();
        m_columns[size_t(index)] = column;
    }
}

QFrame* DefaultResultColumns::makeColumn(const QueryResult::Group& group)
{
    auto* column = new QFrame;
    column->setObjectName(QStringLiteral("defaultResultColumn"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    stack->setSpacing(headingToCards);
    auto* heading = new QLabel(groupHeading(group.key));
    heading->setObjectName(QStringLiteral("defaultResultHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ShadeStyle::font(13, QFont::DemiBold));
    stack->addWidget(heading);
    QListView* cards = cardList(group, m_theme);
    connect(cards, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_open(index.data(DefaultResultColumnModel::urlRole).toUrl()); });
    stack->addWidget(cards, 1);
    return column;
}

QRect DefaultResultColumns::columnGeometry(qsizetype index) const
{
    const qint64 x = margin + index * qint64(columnWidth + columnSpacing);
    return {int(std::min<qint64>(x, QWIDGETSIZE_MAX)), margin, columnWidth, std::max(0, height() - 2 * margin)};
}
