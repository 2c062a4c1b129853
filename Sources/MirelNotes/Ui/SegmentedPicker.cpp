/*
 * Builds checkable buttons whose group ids are the choice indexes, so a clicked id goes straight
 * into the binding. Changes of the binding come back through showValue().
 */
#include "SegmentedPicker.h"

#include "SegmentButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>

SegmentedPicker::SegmentedPicker(const QStringList& choices, ValueBinding<int> index, const QFont& font,
                                 QWidget* parent)
    : QWidget(parent)
    , m_index(std::move(index))
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < choices.size(); ++i) {
        auto* segment = new SegmentButton(choices.at(i), this);
        segment->setFont(font);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    showValue();
    connect(m_group, &QButtonGroup::idClicked, this, [this](int chosen) { m_index.set(chosen); });
    m_index.onChange(this, [this] { showValue(); });
}

// The index must be from 0 to count() - 1: the group's lookup gives null for an unknown id.
QToolButton& SegmentedPicker::segment(int index) const
{
    return *static_cast<QToolButton*>(m_group->button(index));
}

int SegmentedPicker::count() const
{
    return int(m_group->buttons().size());
}

void SegmentedPicker::showValue()
{
    const QSignalBlocker blocker(m_group);
    const int current = m_index.get();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // states are set. Without this, an index of -1 would leave the former choice pressed.
    m_group->setExclusive(false);
    for (QAbstractButton* segment : m_group->buttons()) {
        const QSignalBlocker segmentBlocker(segment);
        segment->setChecked(m_group->id(segment) == current);
    }
    m_group->setExclusive(true);
}
