#pragma once

#include "MirelNotes/Editor/CaretPopups/PopupListModel.h"
#include "MirelNotesCore/Markdown/CalloutType.h"

// The callout-type list: the types whose name starts with what is typed
// after "> [!".
class CalloutTypePanelModel : public PopupListModel {
    Q_OBJECT

public:
    using PopupListModel::PopupListModel;

    void refill(const QList<CalloutType>& types);
    const QList<CalloutType>& types() const { return m_types; }
    qsizetype count() const override { return m_types.size(); }

protected:
    QString rowText(qsizetype row) const override;

private:
    QList<CalloutType> m_types;
};
