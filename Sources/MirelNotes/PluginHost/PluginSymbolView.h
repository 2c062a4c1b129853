#pragma once

#include <QColor>
#include <QWidget>

// A symbol of the shared table drawn in one colour at the size of a line of
// text (or of the given font size); an unknown name draws nothing. A name is
// only ever looked up in the table, never read as a file.
class PluginSymbolView : public QWidget {
    Q_OBJECT

public:
    PluginSymbolView(QString name, QColor color, int pixelSize, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_color;
    int m_pixelSize;
};
