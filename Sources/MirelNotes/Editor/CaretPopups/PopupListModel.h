#pragma once

#include <QAbstractListModel>

// The rows of a caret pop-up and its highlight. The editor keeps the keyboard
// and moves the highlight here; the panel's rows repaint and follow it.
// Refilling resets the highlight to the first row.
class PopupListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    virtual qsizetype count() const = 0;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    qsizetype selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qsizetype index);

signals:
    void selectedIndexChanged(qsizetype index);

protected:
    // The text a row is read as (tests and accessibility).
    virtual QString rowText(qsizetype row) const = 0;
    // Wraps a refill: the rows change and the highlight returns to the first.
    void beginRefill();
    void endRefill();

private:
    qsizetype m_selectedIndex = 0;
};
