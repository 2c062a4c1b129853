#include "StickyNoteWindowController.h"

#include "FlexibleHostingView.h"
#include "StickyNoteContentView.h"
#include "StickyNoteWindow.h"
#include "StickyTitleBar.h"

#include "MirelNotesCore/Notes/StickyNoteState.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

bool askCloseWithoutSaving(QWidget& window, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Mirel Notes"), QStringLiteral("The note could not be saved."),
                    QMessageBox::NoButton, &window);
    box.setInformativeText(reason);
    QPushButton* discard = box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == discard;
}

} // namespace

StickyNoteWindowController::StickyNoteWindowController(const QUrl& fileURL, int groupIndex, AppPreferences& prefs,
                                                       AppState& appState, ImageLoader& images,
                                                       DocumentRegistry& openDocuments,
                                                       std::optional<QPointF> screenPosition, bool isNewNote,
                                                       StickyWindowHelper helper,
                                                       FileContentBinding::Options bindingOptions, QObject* parent)
    : QObject(parent)
    , m_groupIndex(groupIndex)
    , m_prefs(prefs)
    , m_appState(appState)
    , m_images(images)
    , m_helper(std::move(helper))
    , m_fileContent(std::make_unique<FileContentBinding>(fileURL, openDocuments, std::move(bindingOptions)))
    , m_state(std::make_unique<StickyNoteState>())
{
    if (!m_helper.screens)
        m_helper.screens = StickyScreens::current;
    if (!m_helper.confirmCloseWithoutSaving)
        m_helper.confirmCloseWithoutSaving = askCloseWithoutSaving;
    buildWindow(QFileInfo(fileURL.toLocalFile()).completeBaseName(), isNewNote);
    m_window->setGeometry(
        StickyNoteGeometry::initialFrame(m_helper.screens(), groupIndex, screenPosition).toRect());
    wireState();
}

StickyNoteWindowController::~StickyNoteWindowController() = default;

void StickyNoteWindowController::buildWindow(const QString& filename, bool isNewNote)
{
    m_window = std::make_unique<StickyNoteWindow>(m_helper.compositor);
    m_window->setWindowTitle(filename);
    if (m_helper.manage)
        m_helper.manage(*m_window);
    m_content = new StickyNoteContentView(*m_fileContent, *m_state, m_groupIndex, filename, m_prefs, m_appState,
                                          m_images, isNewNote, m_helper.compositor);
    m_window->setContent(new FlexibleHostingView(m_content));
    m_content->titleBar().onDragStarted = [window = m_window.get()](QPoint press) { window->beginMove(press); };
    m_animation = new QPropertyAnimation(m_window.get(), "geometry", this);
    m_animation->setDuration(collapseMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QPropertyAnimation::finished, m_window.get(), &StickyNoteWindow::cancelPendingResizeEnd);
}

void StickyNoteWindowController::wireState()
{
    m_state->onClose = [this] { close(); };
    m_state->onToggleCollapse = [this](bool snap) { toggleCollapse(snap); };
    m_state->onToggleFloat = [this] { toggleFloat(); };
    m_state->onRestore = [this] { restore(); };
    m_window->onCmdUpArrow = [this] { toggleCollapse(true); };
    m_window->mayClose = [this] { return mayClose(); };
    // A collapse or expand reports once, as it starts; the frames it passes
    // through are not the user's.
    connect(m_window.get(), &StickyNoteWindow::moved, this, [this] {
        if (!isAnimating())
            reportState();
    });
    connect(m_window.get(), &StickyNoteWindow::resizeEnded, this, [this] {
        if (!isAnimating())
            reportState();
    });
    connect(m_fileContent.get(), &FileContentBinding::urlChanged, this, [this](const QUrl& url) {
        m_window->setWindowTitle(QFileInfo(url.toLocalFile()).completeBaseName());
    });
    connect(m_window.get(), &StickyNoteWindow::closing, this, [this] {
        if (onClose)
            onClose();
    });
}

QUrl StickyNoteWindowController::fileURL() const
{
    return m_fileContent->url();
}

void StickyNoteWindowController::setGroupIndex(int groupIndex)
{
    m_groupIndex = groupIndex;
    m_content->setGroupIndex(groupIndex);
}

QRectF StickyNoteWindowController::frame() const
{
    if (isAnimating())
        return QRectF(m_animation->endValue().toRect());
    return QRectF(m_window->geometry());
}

void StickyNoteWindowController::setFrame(const QRectF& frame)
{
    m_animation->stop();
    m_window->setGeometry(frame.toRect());
}

void StickyNoteWindowController::setFloating(bool floating)
{
    m_state->setFloating(floating);
    if (m_helper.setFloating)
        m_helper.setFloating(*m_window, floating);
}

void StickyNoteWindowController::setCollapsedInPlace()
{
    setFrame(StickyNoteGeometry::collapsedFrame(m_helper.screens(), frame(), false));
    m_state->setCollapsed(true);
}

bool StickyNoteWindowController::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void StickyNoteWindowController::show()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void StickyNoteWindowController::toggleCollapse(bool snapToTop)
{
    const QRectF current = frame();
    if (m_state->isCollapsed()) {
        animateTo(StickyNoteGeometry::expandedFrame(current, m_expandedHeight));
        m_state->setCollapsed(false);
    } else {
        m_expandedHeight = current.height();
        animateTo(StickyNoteGeometry::collapsedFrame(m_helper.screens(), current, snapToTop));
        m_state->setCollapsed(true);
    }
    // Expanding keeps the top-left corner: no move would report it.
    reportState();
}

void StickyNoteWindowController::animateTo(const QRectF& target)
{
    m_animation->stop();
    m_animation->setStartValue(m_window->geometry());
    m_animation->setEndValue(target.toRect());
    m_animation->start();
}

void StickyNoteWindowController::toggleFloat()
{
    setFloating(!m_state->isFloating());
    reportState();
}

void StickyNoteWindowController::restore()
{
    if (onRestore)
        onRestore(fileURL(), m_groupIndex);
    close();
}

void StickyNoteWindowController::close()
{
    m_window->close();
}

// A waiting save is written before the window goes; should it fail, the
// user decides, and the reason shows in the window meanwhile.
bool StickyNoteWindowController::mayClose()
{
    const std::optional<QString> reason = m_fileContent->flushPendingSave();
    if (!reason || m_helper.confirmCloseWithoutSaving(*m_window, *reason))
        return true;
    m_content->showUnsavedReason(*reason);
    return false;
}

void StickyNoteWindowController::reportState()
{
    if (onStateChanged)
        onStateChanged();
}
