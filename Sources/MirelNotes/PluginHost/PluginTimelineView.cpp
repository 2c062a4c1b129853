#include "PluginTimelineView.h"

#include "PluginPalette.h"
#include "TimelineRow.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int timelineSortBarWidth = 200;
constexpr int timelineHeadingColumn = 82;
constexpr int timelineRowDividerInset = 96;
constexpr int timelineContentInset = 16;

} // namespace

PluginTimelineView::PluginTimelineView(TimelineConfig config, RenderInputs inputs, NodePosition position,
                                       const AppPreferences& prefs, NoteStore& noteStore, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_inputs(std::move(inputs))
    , m_position(std::move(position))
    , m_prefs(prefs)
    , m_noteStore(noteStore)
{
    setObjectName(QStringLiteral("pluginTimeline"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_inputs.viewState)
        m_sort = TimelineModel::WithinDaySort(
            std::clamp(m_inputs.viewState->value(stateKey(QStringLiteral("sort")), 0).toInt(), 0,
                       int(TimelineModel::withinDaySorts.size()) - 1));
    // The workspaces are read once per result: each row matches against them.
    for (qint64 index = 0; index < AppPreferences::tabGroupCount; ++index)
        if (const std::optional<QString> root = m_prefs.rootPath(index))
            m_roots.append({index, *root});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeSortBar());
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_days = new QVBoxLayout(content);
    m_days->setContentsMargins(timelineContentInset, timelineContentInset, timelineContentInset, timelineContentInset);
    m_days->setSpacing(0);
    m_days->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    if (m_inputs.waitsForIndex()) {
        m_scroll->hide();
        column->addWidget(SpinnerCard::centredPage(QStringLiteral("pluginTimelineIndexing"), isDark(m_inputs.theme)), 1);
    }
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PluginTimelineView::fillTowardsEnd);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PluginTimelineView::fillTowardsEnd);
    rebuildDays();
}

PluginTimelineView::Maker PluginTimelineView::maker(NoteStore& noteStore, const AppPreferences& prefs)
{
    return [&noteStore, &prefs](const TimelineConfig& config, const RenderInputs& inputs,
                                const NodePosition& position) -> std::unique_ptr<QWidget> {
        return std::make_unique<PluginTimelineView>(config, inputs, position, prefs, noteStore);
    };
}

QString PluginTimelineView::stateKey(const QString& kind) const
{
    return QStringLiteral("timeline-") + kind + u':' + m_position.path;
}

QWidget* PluginTimelineView::makeSortBar()
{
    m_sortBar = new QWidget;
    m_sortBar->setObjectName(QStringLiteral("timelineSortBar"));
    auto* bar = new QHBoxLayout(m_sortBar);
    bar->setContentsMargins(16, 4, 16, 4);
    bar->addStretch(1);
    bar->addWidget(plainTextLabel(QStringLiteral("Sort within day:"), ShadeStyle::font(10),
                                PluginPalette::color(m_inputs.theme, SemanticToken::muted)));
    auto* segments = new QWidget;
    segments->setFixedWidth(timelineSortBarWidth);
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sortButtons = new QButtonGroup(this);
    m_sortButtons->setExclusive(true);
    // One control of three joined segments, the chosen one filled.
    segments->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: transparent; border: 1px solid %2; padding: 2px 0; }"
                       "QToolButton:checked { color: %3; background: %4; }")
            .arg(PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::muted)),
                 PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::dividerToken)),
                 PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::foreground)),
                 PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::surface))));
    for (TimelineModel::WithinDaySort sort : TimelineModel::withinDaySorts) {
        auto* segment = new QToolButton;
        segment->setText(TimelineModel::sortLabel(sort));
        segment->setCheckable(true);
        segment->setChecked(sort == m_sort);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_sortButtons->addButton(segment, int(sort));
        row->addWidget(segment);
    }
    connect(m_sortButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setWithinDaySort(TimelineModel::WithinDaySort(id)); });
    bar->addWidget(segments);
    return m_sortBar;
}

QAbstractButton* PluginTimelineView::sortButton(TimelineModel::WithinDaySort sort) const
{
    return m_sortButtons->button(int(sort));
}

void PluginTimelineView::setWithinDaySort(TimelineModel::WithinDaySort sort)
{
    if (QAbstractButton* button = sortButton(sort))
        button->setChecked(true);
    if (sort == m_sort)
        return;
    m_sort = sort;
    if (m_inputs.viewState)
        m_inputs.viewState->insert(stateKey(QStringLiteral("sort")), int(sort));
    rebuildDays();
}

// Everything a day shows is derived afresh: the groups, the labels against
// the current day, the rows' workspaces.
void PluginTimelineView::rebuildDays()
{
    while (m_days->count() > 1) {
        QLayoutItem* item = m_days->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_builtDays = 0;
    m_now = QDateTime::currentDateTime();
    m_groups = TimelineModel::dayGroups(m_inputs.documents, m_config.dateField, m_sort);
    m_sortBar->setVisible(m_groups.size() < m_inputs.documents.size());
    buildMoreDays();
}

void PluginTimelineView::buildMoreDays()
{
    const qsizetype end = std::min(m_builtDays + dayBatch, m_groups.size());
    while (m_builtDays < end) {
        QWidget* day = makeDay(m_builtDays++);
        m_days->insertWidget(m_days->count() - 1, day);
        if (isVisible())
            day->show();
    }
}

void PluginTimelineView::fillTowardsEnd()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (m_builtDays < m_groups.size() && bar->value() + 2 * bar->pageStep() >= bar->maximum())
        buildMoreDays();
}

QWidget* PluginTimelineView::makeDay(qsizetype dayIndex)
{
    const TimelineModel::DayGroup& group = m_groups[dayIndex];
    auto* day = new QWidget;
    day->setObjectName(QStringLiteral("timelineDay"));
    auto* column = new QVBoxLayout(day);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(8);
    column->addWidget(makeHeading(group));
    column->addSpacing(4);
    const QColor dividerColor = PluginPalette::color(m_inputs.theme, SemanticToken::dividerToken);
    for (qsizetype index = 0; index < group.docs.size(); ++index) {
        if (index > 0)
            column->addWidget(new Hairline(dividerColor, timelineRowDividerInset));
        const QString rowKey = QString::number(dayIndex) + u'/' + QString::number(index);
        column->addWidget(makeRow(group.docs[index], group.docs.size() == 1, rowKey));
    }
    column->addSpacing(4);
    column->addWidget(new Hairline(dividerColor, 0));
    column->addSpacing(4);
    return day;
}

QWidget* PluginTimelineView::makeHeading(const TimelineModel::DayGroup& group) const
{
    const QLocale locale;
    const QColor muted = PluginPalette::color(m_inputs.theme, SemanticToken::muted);
    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("timelineHeading"));
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* frame = new QWidget;
    frame->setFixedWidth(timelineHeadingColumn);
    auto* placed = new QHBoxLayout(frame);
    placed->setContentsMargins(0, 0, 0, 0);
    placed->addStretch(1);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    QLabel* label = plainTextLabel(TimelineModel::dayLabel(group.date, m_now, TimelineModel::DayLabelForm::heading, locale),
                                 ShadeStyle::font(12, QFont::Bold),
                                 PluginPalette::color(m_inputs.theme, SemanticToken::foreground));
    label->setObjectName(QStringLiteral("timelineDayLabel"));
    lines->addWidget(label, 0, Qt::AlignHCenter);
    lines->addWidget(plainTextLabel(TimelineModel::monthYear(group.date, locale), ShadeStyle::font(9), muted), 0,
                     Qt::AlignHCenter);
    placed->addLayout(lines);
    row->addWidget(frame, 0, Qt::AlignVCenter);

    row->addWidget(new Hairline(PluginPalette::color(m_inputs.theme, SemanticToken::muted, 0.3), 0), 1, Qt::AlignVCenter);
    if (group.docs.size() >= 2) {
        QLabel* count = plainTextLabel(QStringLiteral("%1 entries").arg(group.docs.size()), ShadeStyle::font(9), muted);
        count->setObjectName(QStringLiteral("timelineEntries"));
        row->addWidget(count, 0, Qt::AlignVCenter);
    }
    return heading;
}

TimelineRow* PluginTimelineView::makeRow(const MarkdownDocument& document, bool onlyNoteOfDay, const QString& rowKey)
{
    TimelineRow::Look look;
    look.theme = m_inputs.theme;
    look.date = TimelineModel::dateColumn(document, m_config.dateField, onlyNoteOfDay, m_now, QLocale());
    const std::optional<qint64> workspace = TimelineModel::workspaceMatch(TimelineModel::notePath(document), m_roots);
    look.dotColor = QtStyleConversion::toQColor(m_prefs.accentColor(workspace));
    look.dotColor.setAlphaF(1);
    if (workspace)
        if (const std::optional<QString> root = m_prefs.rootPath(*workspace))
            look.groupLabel = QFileInfo(QDir::cleanPath(*root)).fileName();
    const QString key = stateKey(QStringLiteral("open")) + u'/' + rowKey;
    const bool expanded = m_inputs.viewState && m_inputs.viewState->value(key).toBool();
    auto* row = new TimelineRow(document, std::move(look), expanded);
    connect(row, &TimelineRow::expandedChanged, this, [this, key](bool open) {
        if (m_inputs.viewState)
            m_inputs.viewState->insert(key, open);
    });
    connect(row, &TimelineRow::titleClicked, this, &PluginTimelineView::openNote);
    return row;
}

void PluginTimelineView::openNote(const QUrl& url) const
{
    m_noteStore.tabs().openTab(url);
}

QList<TimelineRow*> PluginTimelineView::rows() const
{
    return m_scroll->widget()->findChildren<TimelineRow*>();
}
