#include "LogView.h"

#include "LogListModel.h"
#include "LogRowDelegate.h"
#include "LogRowStyle.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor logBackground = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
const QColor logHeaderBackground = QColor::fromRgbF(0.12f, 0.12f, 0.12f);

void fill(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setForeground(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

} // namespace

LogView::LogView(LogStore& store, QWidget* parent)
    : QWidget(parent)
    , m_model(new LogListModel(store, this))
{
    setPalette(appearancePalette(true));
    fill(*this, logBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader(store));
    column->addWidget(makeDivider(Qt::Horizontal, QColor::fromRgbF(1, 1, 1, 0.1f), this));

    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new LogRowDelegate(m_list));
    m_list->setModel(m_model);
    fill(*m_list->viewport(), logBackground);
    column->addWidget(m_list, 1);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogView::followNewest);
}

QWidget* LogView::makeHeader(LogStore& store)
{
    auto* header = new QWidget(this);
    fill(*header, logHeaderBackground);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    m_header = new QLabel(followCommand, header);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    m_header->setFont(mono);
    m_header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setForeground(*m_header, LogRowStyle::secondaryText());
    row->addWidget(m_header);
    row->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Clear"), header);
    m_clear->setFlat(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    QFont small = m_clear->font();
    small.setPixelSize(11);
    m_clear->setFont(small);
    setForeground(*m_clear, LogRowStyle::secondaryText());
    connect(m_clear, &QPushButton::clicked, &store, &LogStore::clear);
    row->addWidget(m_clear);
    return header;
}

// The last row touches the bottom edge, without animation.
void LogView::followNewest()
{
    m_list->scrollToBottom();
}
