#pragma once

#include "MirelNotes/Editor/CaretPopups/CaretPopupPanel.h"
#include "MirelNotes/Editor/CaretPopups/CalloutTypePanelModel.h"

#include <QColor>

#include <functional>

// The callout-type list: the type's icon in its colour, its name and its
// description per row; opens above the caret's line and scrolls to keep the
// highlighted row centred.
class CalloutTypePanel : public CaretPopupPanel {
    Q_OBJECT

public:
    using OnSelect = std::function<void(const CalloutType&)>;

    explicit CalloutTypePanel(QWidget* parent = nullptr);

    using QWidget::show;
    using QWidget::update;
    void show(const QList<CalloutType>& types, const QRectF& near, OnSelect onSelect);
    void update(const QList<CalloutType>& types);

    CalloutTypePanelModel& typeModel() const { return *m_model; }

    // The icon colour of a type name, in any letter case (blue for names
    // outside the table, NOTE among them).
    static QColor calloutColor(const QString& name);

protected:
    void rowClicked(int row) override;

private:
    CalloutTypePanel(CalloutTypePanelModel* model, QWidget* parent);

    CalloutTypePanelModel* m_model;
    OnSelect m_onSelect;
};
