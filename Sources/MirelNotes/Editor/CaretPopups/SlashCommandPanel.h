#pragma once

#include "MirelNotes/Editor/CaretPopups/CaretPopupPanel.h"
#include "MirelNotes/Editor/CaretPopups/SlashCommandPanelModel.h"

#include <functional>

// The slash-command list: icon, label and "/" + name per row; the list
// scrolls to keep the highlighted row centred.
class SlashCommandPanel : public CaretPopupPanel {
    Q_OBJECT

public:
    using OnSelect = std::function<void(const SlashCommand&)>;

    explicit SlashCommandPanel(QWidget* parent = nullptr);

    using QWidget::show;
    using QWidget::update;
    // Fills the panel, places it below the caret's line (above near the
    // screen's bottom) and shows it without taking the keyboard.
    void show(const QList<SlashCommand>& commands, const QString& query, const QRectF& near, OnSelect onSelect);
    // Refills an open panel in place; no commands hide it.
    void update(const QList<SlashCommand>& commands, const QString& query);

    SlashCommandPanelModel& commandModel() const { return *m_model; }

protected:
    void rowClicked(int row) override;

private:
    SlashCommandPanel(SlashCommandPanelModel* model, QWidget* parent);

    SlashCommandPanelModel* m_model;
    OnSelect m_onSelect;
};
