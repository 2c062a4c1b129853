#include "InlineRenameField.h"

#include "SidebarStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

// Sees every press of the application before its target does and never
// consumes it. A press passes the filter once per receiver on its way (window,
// widget, parents), which the field's finished flag makes harmless.
class RenameClickMonitor : public QObject {
public:
    explicit RenameClickMonitor(InlineRenameField* field)
        : QObject(field)
        , m_field(field)
    {
        qApp->installEventFilter(this);
    }

    ~RenameClickMonitor() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !m_field)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            m_field->pressedAt(press->globalPosition());
        return false;
    }

private:
    QPointer<InlineRenameField> m_field;
};

namespace {

constexpr double fontSize = 12;
constexpr double backgroundOpacity = 0.15;
constexpr int cornerRadius = 4;
constexpr int horizontalMargin = 3;

} // namespace

InlineRenameField::InlineRenameField(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(SidebarStyle::font(fontSize, QFont::Medium));
    setFrame(false);
    setTextMargins(horizontalMargin, 0, horizontalMargin, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colors = palette();
    QColor background = colors.color(QPalette::Base);
    background.setAlphaF(float(backgroundOpacity));
    colors.setColor(QPalette::Base, background);
    setPalette(colors);
    m_validTextColor = colors.color(QPalette::Text);
    m_clickMonitor = new RenameClickMonitor(this);
}

InlineRenameField::~InlineRenameField()
{
    // Before the line edit goes: no press may reach a half-destroyed field.
    delete m_clickMonitor;
}

QColor InlineRenameField::invalidTextColor()
{
    return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
}

void InlineRenameField::setBoundText(const QString& text)
{
    if (this->text() != text)
        setText(text);
}

void InlineRenameField::setValid(bool valid)
{
    m_isValid = valid;
    applyTextColor();
}

void InlineRenameField::applyTextColor()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, m_isValid ? m_validTextColor : invalidTextColor());
    setPalette(colors);
}

void InlineRenameField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (!m_isValid)
            return;
        m_didFinish = true;
        emit committed();
        return;
    }
    if (key == Qt::Key_Escape) {
        event->accept();
        m_didFinish = true;
        emit cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void InlineRenameField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!m_takesFocusWhenShown || m_focusScheduled)
        return;
    m_focusScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !window()->isVisible())
            return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void InlineRenameField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SidebarStyle::secondary(palette(), 0.6), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void InlineRenameField::pressedAt(const QPointF& globalPosition)
{
    if (m_didFinish)
        return;
    if (rect().contains(mapFromGlobal(globalPosition).toPoint()))
        return;
    m_didFinish = true;
    if (m_isValid)
        emit committed();
    else
        emit cancelled();
}
