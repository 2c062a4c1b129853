#include "FontPickerPopover.h"

#include "FontFamilyDelegate.h"

#include "MirelNotes/Ui/Divider.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

FontPickerPopover::FontPickerPopover(FontFamilySource source, std::function<QString()> current, QWidget* parent)
    : QWidget(parent)
    , m_current(std::move(current))
    , m_model(new FontFamilyModel(std::move(source), this))
    , m_delegate(new FontFamilyDelegate(m_current, this))
    , m_filter(new QLineEdit(this))
    , m_list(new QListView(this))
{
    setFixedSize(contentSize);
    m_filter->setPlaceholderText(QStringLiteral("Filter fonts\u2026"));
    m_filter->setClearButtonEnabled(false);
    QFrame* divider = makeDivider(Qt::Horizontal, this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* field = new QVBoxLayout;
    field->setContentsMargins(8, 8, 8, 8);
    field->addWidget(m_filter);
    stack->addLayout(field);
    stack->addWidget(divider);
    stack->addWidget(m_list, 1);

    connect(m_filter, &QLineEdit::textChanged, m_model, &FontFamilyModel::setFilter);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit chosen(index.data().toString()); });
    // A font installed or removed while the list is open.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, m_model, &FontFamilyModel::refresh);
}

void FontPickerPopover::scrollToCurrent()
{
    const QModelIndex current = m_model->indexOf(m_current());
    if (current.isValid())
        m_list->scrollTo(current, QAbstractItemView::PositionAtCenter);
    else
        m_list->scrollToTop();
}
