/*
 * A line edit that reports typing and its closing keys through callbacks, each of which may be
 * left empty. Tab is handled in event(), Return and Escape in keyPressEvent(); the committing keys
 * send the current text first, so the owner has it before it is told to commit.
 */
#include "CardTitleField.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QKeyEvent>
#include <QTimer>

CardTitleField::CardTitleField(const QString& text, Callbacks callbacks, QWidget* parent)
    : QLineEdit(text, parent)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("cardTitleField"));
    setFrame(false);
    setFont(ShadeStyle::font(11, QFont::Medium));
    setStyleSheet(QStringLiteral("background: transparent"));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // textEdited comes from the user's edits and not from setText(), so updateText() doesn't echo
    // back to the owner.
    connect(this, &QLineEdit::textEdited, this, [this] { writeBinding(); });
    QTimer::singleShot(0, this, [this] {
        if (window() != this && window()->isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

void CardTitleField::updateText(const QString& text)
{
    if (text != this->text())
        setText(text);
}

void CardTitleField::writeBinding()
{
    if (m_callbacks.textChanged)
        m_callbacks.textChanged(text());
}

bool CardTitleField::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            writeBinding();
            if (m_callbacks.onCommit)
                m_callbacks.onCommit();
            // Returning true ends the key here, so Tab doesn't also move the focus.
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CardTitleField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        writeBinding();
        if (m_callbacks.onNewLine)
            m_callbacks.onNewLine();
        return;
    case Qt::Key_Escape:
        // Escape sends no text; earlier edits have already gone out through textChanged.
        if (m_callbacks.onCancel)
            m_callbacks.onCancel();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
