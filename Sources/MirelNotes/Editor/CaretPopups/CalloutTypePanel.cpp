/*
 * Shows callout types in a caret pop-up and hands the clicked one to the callback given to show.
 * Both show and update refill the model first and only then place or resize the panel, because the
 * base class works out the frame from the row count. An update keeps the callback of the last
 * show. The row delegate reads its entries straight from the model and takes the icon colour from
 * calloutColor.
 */
#include "CalloutTypePanel.h"

#include "MirelNotes/Editor/CaretPopups/PopupRowDelegate.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHash>
#include <QPainter>

namespace {

constexpr int rowHeight = 44;
constexpr double iconWidth = 20;
constexpr double spacing = 10;

class CalloutTypeRowDelegate : public PopupRowDelegate {
public:
    using PopupRowDelegate::PopupRowDelegate;

protected:
    void paintContent(QPainter& painter, const QRectF& content, const PopupListModel& model, int row,
                      bool highlighted) const override
    {
        // The cast relies on the constructor below, which pairs this delegate with a
        // CalloutTypePanelModel; with another model it would be undefined behaviour.
        const CalloutType& type = static_cast<const CalloutTypePanelModel&>(model).types().at(row);
        QColor iconColor = CalloutTypePanel::calloutColor(type.name);
        iconColor.setAlphaF(0.85f);
        // A 20 by 20 square centred on the row; the inset of 2 on each side leaves 16 by 16 for
        // the symbol itself.
        const QRectF icon(content.left(), content.center().y() - iconWidth / 2, iconWidth, iconWidth);
        SymbolIcons::paint(painter, type.icon, icon.adjusted(2, 2, -2, -2),
                           highlighted ? QColor(Qt::white) : iconColor);
        const QRectF texts = content.adjusted(iconWidth + spacing, 0, 0, 0);
        const QFont nameFont = monospacedFont(13, true);
        const QFont descriptionFont = systemFont(11);
        const double nameHeight = QFontMetricsF(nameFont).height();
        const double descriptionHeight = QFontMetricsF(descriptionFont).height();
        // Name, a gap of 1 and description are centred as one block: heights of 16 and 13 make 30,
        // so the name starts 15 above the row's centre.
        const double top = content.center().y() - (nameHeight + 1 + descriptionHeight) / 2;
        painter.setFont(nameFont);
        painter.setPen(highlighted ? QColor(Qt::white) : grey(0.85));
        painter.drawText(QRectF(texts.left(), top, texts.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         type.name);
        painter.setFont(descriptionFont);
        painter.setPen(grey(0.5));
        painter.drawText(QRectF(texts.left(), top + nameHeight + 1, texts.width(), descriptionHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, type.description);
    }
};

} // namespace

// Creates the model before delegating, so that the base class and m_model receive the same
// pointer; m_model itself is not yet initialised while the base is being built.
CalloutTypePanel::CalloutTypePanel(QWidget* parent)
    : CalloutTypePanel(new CalloutTypePanelModel, parent)
{
}

CalloutTypePanel::CalloutTypePanel(CalloutTypePanelModel* model, QWidget* parent)
    : CaretPopupPanel(CaretPopups::PopupList::calloutType, model, new CalloutTypeRowDelegate(rowHeight, nullptr),
                      QSize(260, 220), parent)
    , m_model(model)
{
}

void CalloutTypePanel::show(const QList<CalloutType>& types, const QRectF& near, OnSelect onSelect)
{
    // Replaces the callback of an earlier show, so a click reports to the latest caller.
    m_onSelect = std::move(onSelect);
    m_model->refill(types);
    present(near);
}

void CalloutTypePanel::update(const QList<CalloutType>& types)
{
    m_model->refill(types);
    refresh();
}

void CalloutTypePanel::rowClicked(int row)
{
    // Guards the at() below, which requires a valid row, and the call, since an empty
    // std::function throws when called.
    if (row >= 0 && row < m_model->count() && m_onSelect)
        m_onSelect(m_model->types().at(row));
}

QColor CalloutTypePanel::calloutColor(const QString& name)
{
    static const QColor green(52, 199, 89), orange(255, 149, 0), red(255, 59, 48), purple(175, 82, 222),
        grey(142, 142, 147), cyan(50, 173, 230), yellow(255, 204, 0), blue(0, 122, 255);
    // Built on the first call and reused afterwards, as rows ask for their colour on every paint.
    static const QHash<QString, QColor> colours = [] {
        QHash<QString, QColor> table;
        const auto add = [&table](std::initializer_list<const char*> names, const QColor& colour) {
            for (const char* word : names)
                table.insert(QString::fromLatin1(word), colour);
        };
        // Words in this table must be lower case: the lookup lowers the name it is given, so a key
        // with a capital would never match.
        add({"tip", "hint", "success", "check", "done"}, green);
        add({"warning", "caution", "attention"}, orange);
        add({"danger", "error", "bug", "failure"}, red);
        add({"example"}, purple);
        add({"quote", "cite"}, grey);
        add({"abstract", "summary", "tldr"}, cyan);
        add({"question", "help", "faq"}, yellow);
        return table;
    }();
    return colours.value(name.toLower(), blue);
}
