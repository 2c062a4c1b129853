/*
 * Shows how one side of a merge conflict differs from the base. The constructor and the side
 * buttons both go through setSelection, which records the side, checks its button and gives the
 * model a new diff. The view never closes itself: "Close" only runs the callback.
 */
#include "ConflictDiffView.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffModel.h"
#include "MirelNotes/Editor/Conflict/DiffRowDelegate.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotesCore/History/RevisionStore.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

ConflictDiffView::ConflictDiffView(MergeConflict conflict, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_conflict(std::move(conflict))
    , m_onClose(std::move(onClose))
    , m_model(new ConflictDiffModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stops the layout from forcing its minimum size on the view, so the window can shrink below
    // what the content asks for.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(makeHeader());
    layout->addWidget(makeDivider(Qt::Horizontal, this));
    m_list = new QListView(this);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true); // thousands of rows lay out at once
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // An ever-present bar keeps the row width the same for short and long diffs.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMinimumSize(0, 0);
    // Read once, so the delegate keeps the dark or light look the view was made with.
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    m_list->setItemDelegate(new DiffRowDelegate(dark, m_list));
    layout->addWidget(m_list, 1);
    // Must follow makeHeader, since setSelection uses the button group it creates.
    setSelection(0);
}

QWidget* ConflictDiffView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    m_sides = new QButtonGroup(header);
    m_sides->setExclusive(true);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(0);
    const QStringList titles{QStringLiteral("My changes"), QStringLiteral("Their changes")};
    for (int side = 0; side < titles.size(); ++side) {
        auto* button = new QPushButton(titles.at(side), header);
        button->setCheckable(true);
        button->setFixedWidth(100); // two segments of a 200 px switch
        // The id is the index in titles, 0 for mine and 1 for theirs, and goes to setSelection as
        // it is.
        m_sides->addButton(button, side);
        sides->addWidget(button);
    }
    row->addLayout(sides);
    // idClicked comes from clicks, not from setChecked, so setSelection doesn't trigger itself.
    connect(m_sides, &QButtonGroup::idClicked, this, &ConflictDiffView::setSelection);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), header);
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(close);
    return header;
}

void ConflictDiffView::setSelection(int selection)
{
    m_selection = selection;
    // Any value but 0 means theirs: 5 checks button 1, though selection() still returns 5.
    if (QAbstractButton* side = m_sides->button(selection == 0 ? 0 : 1))
        side->setChecked(true);
    const QString& side = selection == 0 ? m_conflict.ours : m_conflict.theirs;
    // The diff is computed afresh on each call, even when the side has not changed.
    m_model->setLines(RevisionStore::myersDiff(m_conflict.base, side));
}

QPushButton* ConflictDiffView::button(const QString& title) const
{
    for (QPushButton* candidate : findChildren<QPushButton*>())
        if (candidate->text() == title)
            return candidate;
    return nullptr;
}
