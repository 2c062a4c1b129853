#include "PluginTableView.h"

#include "PluginPalette.h"
#include "PluginTableModel.h"
#include "PluginTextStyle.h"

#include <QHeaderView>
#include <QMouseEvent>

PluginTableView::PluginTableView(TableConfig config, RenderInputs inputs, QWidget* parent)
    : QTableView(parent)
    , m_inputs(std::move(inputs))
{
    m_model = new PluginTableModel(std::move(config), m_inputs.documents, m_inputs.theme, this);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(160);
    styleHeader();
    sizeColumns();
}

// The whole row is the target, empty cell space included; a click below the
// last row is on no row.
void PluginTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_model->config().onClickAction || !m_inputs.onAction)
        return;
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        m_inputs.onAction(*m_model->config().onClickAction, m_model->document(row));
}

// A divider under the header and under every row.
void PluginTableView::styleHeader()
{
    QFont font = PluginTextStyles::font(PluginTextStyle::caption, QFont::Bold);
    horizontalHeader()->setFont(font);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    const QString divider = PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::dividerToken));
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; border-bottom: 1px solid %3;"
                       " padding: 4px 8px; }")
            .arg(PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::surface)),
                 PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::muted)), divider));
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"
                                 " QTableView::item { padding: 4px 8px; border: none; border-bottom: 1px solid %1; }")
                      .arg(divider));
}

// A fixed width is a column's most; flexible columns share what is left.
void PluginTableView::sizeColumns()
{
    const std::vector<TableConfig::TableColumn>& columns = m_model->config().columns;
    for (size_t index = 0; index < columns.size(); ++index) {
        const int column = int(index);
        if (columns[index].width.kind == TableConfig::TableColumnWidth::Kind::flex) {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        const qint64 points = std::clamp<qint64>(columns[index].width.points, 0, 10000);
        setColumnWidth(column, int(points));
    }
}
