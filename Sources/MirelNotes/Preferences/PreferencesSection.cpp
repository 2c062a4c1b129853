/*
 * Builds a group of rows from two nested layouts: an outer column with the optional header and the
 * panel, and inside the panel the layout that addWidget, addDivider and addNote append to. Rows
 * appear in the order of these calls. The panel draws its ground from the palette's text colour,
 * so it follows light and dark palettes alike.
 */
#include "PreferencesSection.h"

#include "PreferencesStyle.h"

#include "MirelNotes/Ui/Divider.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The rounded, slightly lighter ground of a section's rows.
class SectionPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05f);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.1f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(fill);
        // Half a pixel inwards centres the one-wide edge on whole pixels, so it stays crisp and
        // inside the widget: at a width of 100 it runs from 0.5 to 99.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

PreferencesSection::PreferencesSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_panel(new SectionPanel(this))
    , m_rows(new QVBoxLayout(m_panel))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        auto* header = new QLabel(title, this);
        header->setFont(PreferencesStyle::headline());
        header->setContentsMargins(4, 0, 0, 0);
        column->addWidget(header);
    }
    column->addWidget(m_panel);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->setSpacing(8);
}

void PreferencesSection::addWidget(QWidget* row)
{
    row->setParent(m_panel);
    m_rows->addWidget(row);
}

void PreferencesSection::addDivider()
{
    m_rows->addWidget(makeFaintDivider(Qt::Horizontal, PreferencesStyle::sectionDividerStrength, m_panel));
}

QLabel* PreferencesSection::addNote(const QString& text)
{
    auto* note = new QLabel(text, m_panel);
    note->setFont(PreferencesStyle::caption());
    note->setWordWrap(true);
    // The note already has the panel as its parent, whose palette setTone reads.
    PreferencesStyle::setTone(*note, PreferencesStyle::Tone::secondary);
    m_rows->addWidget(note);
    return note;
}
