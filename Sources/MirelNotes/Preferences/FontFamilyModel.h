#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <functional>

// Where the font picker gets the installed families: the platform's font
// database in its own order, each family once without its foundry, or a
// fixed list in tests.
using FontFamilySource = std::function<QStringList()>;
QStringList installedFontFamilies();

// The font picker's rows: the source's families that pass the filter. The
// source is asked again at every filter change and refresh, so a family
// installed or removed while the list is open shows at the next keystroke.
class FontFamilyModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FontFamilyModel(FontFamilySource source, QObject* parent = nullptr);

    void setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }
    // Reads the source again under the same filter.
    void refresh();

    const QStringList& families() const { return m_rows; }
    // The row of exactly this name, or an invalid index.
    QModelIndex indexOf(const QString& family) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    FontFamilySource m_source;
    QString m_filter;
    QStringList m_rows;
};
