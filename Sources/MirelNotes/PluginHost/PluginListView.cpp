/*
 * Shows a list of documents as rows that are created in batches while the user scrolls. The
 * constructor settles on a spinner, an empty message or the first batch. The first show looks for
 * an enclosing scroll area, whose bar then drives further batches through its value and range
 * signals. The count of built rows is the shared state: it is the index of the next document to
 * build and tells when none are left.
 */
#include "PluginListView.h"

#include "PluginComponentView.h"
#include "PluginPalette.h"
#include "PluginTextStyle.h"

#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Plugins/ComponentValues.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PluginListView::PluginListView(ListConfig config, RenderInputs inputs, NodePosition position, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_inputs(std::move(inputs))
    , m_position(std::move(position))
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    // Tested before the empty case, so a vault still being indexed is not reported as having no
    // items.
    if (m_inputs.waitsForIndex()) {
        m_rows->addWidget(SpinnerCard::centredPage(QStringLiteral("pluginListIndexing"), isDark(m_inputs.theme)), 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return;
    }
    if (m_inputs.documents.isEmpty()) {
        QLabel* message = plainTextLabel(m_config.emptyMessage.value_or(QStringLiteral("No items")),
                                         PluginPalette::color(m_inputs.theme, SemanticToken::muted));
        message->setObjectName(QStringLiteral("pluginListEmpty"));
        message->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(message, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    buildMore();
}

// A batch goes in as one widget: the list's own layout then holds one item per
// batch, and a new batch re-lays out the batches (whose sizes are cached), not
// every row built so far.
void PluginListView::buildMore()
{
    // With 100 documents the batches hold 40, 40 and 20 rows; a further call finds nothing left
    // and returns.
    const qsizetype end = std::min(m_built + rowBatch, m_inputs.documents.size());
    if (m_built >= end)
        return;
    // Replaced before the rows are made, because buildRow derives their inputs from m_inputs; a
    // batch thus starts on a new budget object rather than the previous batch's.
    m_inputs.budget = std::make_shared<LayoutBudget>();
    auto* batch = new QWidget;
    auto* rows = new QVBoxLayout(batch);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    while (m_built < end)
        buildRow(*rows, m_built++);
    m_rows->addWidget(batch);
    // Before the list is first shown, the batch appears together with it; one added later has to
    // be shown itself.
    if (isVisible())
        batch->show();
}

void PluginListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search waits for a show because the list may be placed in its scroll area after
    // construction. Once a bar is held, later shows do not connect to it again.
    if (!m_scrollBar)
        followScrolling();
}

void PluginListView::buildRow(QVBoxLayout& rows, qsizetype index)
{
    const MarkdownDocument& document = m_inputs.documents[index];
    if (m_config.item) {
        // The row's component sees this one document as its context and as its whole document
        // list.
        const RenderInputs rowInputs =
            m_inputs.over(ComponentValues::documentContext(m_inputs.context, document), {document});
        // The index counts over all documents, not within the batch, so positions stay distinct
        // from one batch to the next.
        rows.addWidget(new PluginComponentView(**m_config.item, rowInputs, m_position.child(index)));
    } else {
        rows.addWidget(titleRow(document));
    }
    rows.addWidget(makeDivider(Qt::Horizontal, PluginPalette::color(m_inputs.theme, SemanticToken::dividerToken)));
}

QWidget* PluginListView::titleRow(const MarkdownDocument& document) const
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pluginListRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(plainTextLabel(document.title, PluginTextStyles::font(PluginTextStyle::body),
                                     PluginPalette::color(m_inputs.theme, SemanticToken::foreground)));
    if (m_config.showSource) {
        layout->addStretch(1);
        layout->addWidget(plainTextLabel(document.url().fileName(), PluginTextStyles::font(PluginTextStyle::caption),
                                         PluginPalette::color(m_inputs.theme, SemanticToken::muted)));
    }
    return row;
}

// The page's scroll area says how far the user has come; without one every
// row is built at once.
void PluginListView::followScrolling()
{
    QWidget* ancestor = parentWidget();
    while (ancestor && !qobject_cast<QAbstractScrollArea*>(ancestor))
        ancestor = ancestor->parentWidget();
    if (!ancestor) {
        // Each pass raises m_built by at least one, so the loop ends.
        while (m_built < m_inputs.documents.size())
            buildMore();
        return;
    }
    m_scrollBar = static_cast<QAbstractScrollArea*>(ancestor)->verticalScrollBar();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &PluginListView::fillTowardsEnd);
    // A new batch lengthens the page and so changes the range, which calls back here: filling goes
    // on batch by batch until enough lies below the view.
    connect(m_scrollBar, &QScrollBar::rangeChanged, this, &PluginListView::fillTowardsEnd);
    // The signals report only later changes, so the present position is checked once by hand.
    fillTowardsEnd();
}

void PluginListView::fillTowardsEnd()
{
    // Builds when at most two page steps remain below. With a page step of 600 and a maximum of
    // 3000, that begins at value 1800; a page too short to scroll, with maximum 0, qualifies at
    // once.
    if (m_built < m_inputs.documents.size() && m_scrollBar->value() + 2 * m_scrollBar->pageStep() >= m_scrollBar->maximum())
        buildMore();
}
