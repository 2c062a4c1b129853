/*
 * Lists slash commands in a caret pop-up and reports the clicked one. show stores the callback,
 * refills the model and presents the panel; update refills and refreshes, keeping the callback
 * from the last show. The row delegate and rowClicked both look commands up by row in the same
 * model, so a row number holds only until the next refill.
 */
#include "SlashCommandPanel.h"

#include "MirelNotes/Editor/CaretPopups/PopupRowDelegate.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {

constexpr int rowHeight = 42;
constexpr double iconWidth = 20;
constexpr double spacing = 10;

class SlashCommandRowDelegate : public PopupRowDelegate {
public:
    using PopupRowDelegate::PopupRowDelegate;

protected:
    void paintContent(QPainter& painter, const QRectF& content, const PopupListModel& model, int row,
                      bool highlighted) const override
    {
        // The cast is unchecked, so this delegate may only serve a SlashCommandPanelModel, which
        // the panel's constructor ensures.
        const SlashCommand& command = static_cast<const SlashCommandPanelModel&>(model).commands().at(row);
        const QRectF icon(content.left(), content.center().y() - iconWidth / 2, iconWidth, iconWidth);
        // The 20 px icon box less 2 on each side leaves a 16 px symbol.
        SymbolIcons::paint(painter, command.icon, icon.adjusted(2, 2, -2, -2),
                           highlighted ? QColor(Qt::white) : grey(0.7));
        const QRectF texts = content.adjusted(iconWidth + spacing, 0, 0, 0);
        const QFont labelFont = systemFont(13, true);
        const QFont nameFont = monospacedFont(11);
        const double labelHeight = QFontMetricsF(labelFont).height();
        const double nameHeight = QFontMetricsF(nameFont).height();
        // Centres both text lines and their 1 px gap as one block: heights of 16 and 13 make 30,
        // so the top lies 15 above the centre.
        const double top = content.center().y() - (labelHeight + 1 + nameHeight) / 2;
        painter.setFont(labelFont);
        painter.setPen(highlighted ? QColor(Qt::white) : grey(0.85));
        painter.drawText(QRectF(texts.left(), top, texts.width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         command.label);
        painter.setFont(nameFont);
        painter.setPen(grey(0.5));
        painter.drawText(QRectF(texts.left(), top + labelHeight + 1, texts.width(), nameHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, u'/' + command.name);
    }
};

} // namespace

// Delegates so that one new model reaches both the base class and m_model.
SlashCommandPanel::SlashCommandPanel(QWidget* parent)
    : SlashCommandPanel(new SlashCommandPanelModel, parent)
{
}

SlashCommandPanel::SlashCommandPanel(SlashCommandPanelModel* model, QWidget* parent)
    : CaretPopupPanel(CaretPopups::PopupList::slash, model, new SlashCommandRowDelegate(rowHeight, nullptr),
                      QSize(280, 220), parent)
    , m_model(model)
{
}

void SlashCommandPanel::show(const QList<SlashCommand>& commands, const QString& query, const QRectF& near,
                             OnSelect onSelect)
{
    m_onSelect = std::move(onSelect);
    m_model->refill(commands, query);
    present(near);
}

void SlashCommandPanel::update(const QList<SlashCommand>& commands, const QString& query)
{
    m_model->refill(commands, query);
    refresh();
}

void SlashCommandPanel::rowClicked(int row)
{
    // Ignores a row outside the current list, or a click before any callback was set.
    if (row >= 0 && row < m_model->count() && m_onSelect)
        m_onSelect(m_model->commands().at(row));
}
