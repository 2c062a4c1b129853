#include "MoveConfirmation.h"

#include "SidebarState.h"

#include "MirelNotesCore/Notes/NoteStore.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString quoted(const QUrl& url)
{
    return u'"' + url.fileName() + u'"';
}

} // namespace

MoveConfirmation::MoveConfirmation(NoteStore& store, SidebarState& state, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_store(store)
    , m_state(state)
    , m_dialogParent(dialogParent)
{
    connect(&m_state, &SidebarState::pendingDropChanged, this, &MoveConfirmation::follow);
}

MoveConfirmation::~MoveConfirmation()
{
    delete m_box.data();
}

QMessageBox* MoveConfirmation::dialog() const
{
    return m_box;
}

QString MoveConfirmation::message(const QList<QUrl>& sources, const QUrl& destination)
{
    if (sources.size() == 1)
        return QStringLiteral("Move ") + quoted(sources.first()) + QStringLiteral(" into ") + quoted(destination) + u'?';
    return QStringLiteral("Move %1 items into ").arg(sources.size()) + quoted(destination) + u'?';
}

void MoveConfirmation::follow()
{
    if (m_state.pendingDrop() && !m_box)
        open();
    else if (!m_state.pendingDrop() && m_box)
        m_box->close();
}

void MoveConfirmation::open()
{
    const PendingDrop& drop = *m_state.pendingDrop();
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Move"), message(drop.sources, drop.destination),
                                QMessageBox::NoButton, m_dialogParent);
    QPushButton* move = box->addButton(QStringLiteral("Move"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(move);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_box = box;
    connect(box, &QMessageBox::finished, this, [this, box, move] { answer(box->clickedButton() == move); });
    box->open();
}

void MoveConfirmation::answer(bool move)
{
    const std::optional<PendingDrop> drop = m_state.pendingDrop();
    m_box = nullptr;
    if (move && drop)
        m_store.operations().moveItems(drop->sources, drop->destination, false);
    if (m_state.pendingDrop())
        m_state.setPendingDrop(std::nullopt);
}
