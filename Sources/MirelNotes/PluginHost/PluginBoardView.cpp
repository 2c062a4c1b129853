/*
 * Lays a board out as a row of columns, each a heading over the cards of its documents. The
 * constructor does all the building: it calls column() for each configured name, column() calls
 * card() for each matching document, and card() falls back on builtinCard() when the config brings
 * no card layout. These helpers read the members, so the members must be set before the first
 * call.
 */
#include "PluginBoardView.h"

#include "PluginComponentView.h"
#include "PluginPalette.h"
#include "PluginPill.h"
#include "PluginTextStyle.h"

#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Markdown/TextCase.h"
#include "MirelNotesCore/Plugins/ComponentValues.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PluginBoardView::PluginBoardView(BoardConfig config, RenderInputs inputs, NodePosition position, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_inputs(std::move(inputs))
    , m_position(std::move(position))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);
    // No column is built on this path, so showing the documents later takes a new view.
    if (m_inputs.waitsForIndex()) {
        row->addWidget(SpinnerCard::centredPage(QStringLiteral("pluginBoardIndexing"), isDark(m_inputs.theme)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return;
    }
    // Equal stretch shares the spare width among the columns, and the top alignment lets a short
    // column end early rather than match the tallest.
    for (qsizetype index = 0; index < m_config.columns.size(); ++index)
        row->addWidget(column(index), 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QWidget* PluginBoardView::column(qsizetype index) const
{
    const QString& name = m_config.columns[index];
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("pluginBoardColumn"));
    frame->setMinimumWidth(minimumColumnWidth);
    // The object-name selector keeps the background and radius on this frame; a bare rule would
    // reach the labels and cards inside it too.
    frame->setStyleSheet(QStringLiteral("#pluginBoardColumn { background: %1; border-radius: 8px; }")
                             .arg(PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::surface, 0.5))));
    auto* stack = new QVBoxLayout(frame);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(8);
    QLabel* heading = plainTextLabel(TextCase::capitalizedWords(name), PluginTextStyles::font(PluginTextStyle::headline),
                                     PluginPalette::color(m_inputs.theme, SemanticToken::muted));
    heading->setContentsMargins(0, 0, 0, 4);
    stack->addWidget(heading);
    // Documents are looked up by the configured name as written; only the heading is capitalized.
    const QList<MarkdownDocument> documents =
        ComponentValues::columnDocuments(m_inputs.documents, m_config.columnField, name);
    // Positions nest column first, then row: the third card of the second column gets
    // m_position.child(1).child(2).
    const NodePosition columnPosition = m_position.child(index);
    for (qsizetype row = 0; row < documents.size(); ++row)
        stack->addWidget(card(documents[row], columnPosition.child(row)));
    if (documents.isEmpty()) {
        QLabel* empty = plainTextLabel(QStringLiteral("No items"), PluginTextStyles::font(PluginTextStyle::caption),
                                       PluginPalette::color(m_inputs.theme, SemanticToken::muted));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(8, 8, 8, 8);
        stack->addWidget(empty);
    }
    // Takes the spare height, so the heading and cards stay together at the top.
    stack->addStretch(1);
    return frame;
}

QWidget* PluginBoardView::card(const MarkdownDocument& document, const NodePosition& position) const
{
    if (!m_config.card)
        return builtinCard(document);
    // The card's layout gets a context made from this document and a document list holding only
    // it, so a board nested in the card has no others to show.
    return new PluginComponentView(**m_config.card,
                                   m_inputs.over(ComponentValues::documentContext(m_inputs.context, document), {document}),
                                   position);
}

QWidget* PluginBoardView::builtinCard(const MarkdownDocument& document) const
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("pluginBoardCard"));
    card->setStyleSheet(QStringLiteral("#pluginBoardCard { background: %1; border-radius: 6px; }")
                            .arg(PluginPalette::css(PluginPalette::color(m_inputs.theme, SemanticToken::surface))));
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);
    stack->addWidget(plainTextLabel(document.title, PluginTextStyles::font(PluginTextStyle::body, QFont::Bold),
                                    PluginPalette::color(m_inputs.theme, SemanticToken::foreground)));
    const QStringList chips = ComponentValues::cardChips(document);
    // Without chips the card is the title alone.
    if (!chips.isEmpty()) {
        const PluginPill pill{PluginPalette::color(m_inputs.theme, SemanticToken::accent),
                              PluginPalette::color(m_inputs.theme, SemanticToken::accent, 0.15),
                              PluginTextStyles::font(PluginTextStyle::caption2), 4, 1, 3};
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (const QString& chip : chips)
            row->addWidget(pill.make(chip));
        // Takes the spare width, so the chips sit together at the left.
        row->addStretch(1);
        stack->addLayout(row);
    }
    return card;
}
