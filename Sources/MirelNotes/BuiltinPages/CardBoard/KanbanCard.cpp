/*
 * Shows one note as a card and turns gestures on it into title edits, database writes or signals.
 * A note reaches the widgets through showDocument, which stores it in m_doc; showTitle and
 * showBadges then read it from there. Editing swaps the title label for a field under
 * m_editingTitle, and both edit steps clear m_shown so that the same note is laid out again.
 * Renaming, moving and deleting write to the database and leave m_doc alone: the card changes when
 * showDocument next brings another version. Dragging and the detail panel are left to whoever
 * listens to the signals.
 */
#include "KanbanCard.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardBoardContext.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCardTitle.h"
#include "MirelNotes/BuiltinPages/Shared/CardInk.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Database/MarkdownDB.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kanbanCardTagLimit = 3;
constexpr int kanbanCardHoverButtonSide = 16;
constexpr int kanbanCardCornerRadius = 6;
constexpr int kanbanCardTagRadius = 2;

// A tag: its text on a rounded plate of its column's colour.
class KanbanCardTag : public QLabel {
public:
    KanbanCardTag(const QString& tag, const QColor& ink, const QColor& plate)
        : QLabel(tag)
        , m_plate(plate)
    {
        setObjectName(QStringLiteral("kanbanCardTag"));
        // Tags are free text from the note: plain format keeps a tag that looks like markup from
        // being rendered as rich text.
        setTextFormat(Qt::PlainText);
        setFont(ShadeStyle::font(8));
        setContentsMargins(3, 1, 3, 1);
        cardInk(*this, ink);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own: two painters cannot
            // be active on one widget. The plate comes first so that the text lies on top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_plate);
            painter.drawRoundedRect(QRectF(rect()), kanbanCardTagRadius, kanbanCardTagRadius);
        }
        QLabel::paintEvent(event);
    }

private:
    const QColor m_plate;
};

} // namespace

// The context is kept by reference, so it must outlive the card.
KanbanCard::KanbanCard(const CardBoardContext& context, SemanticToken columnToken, QWidget* parent)
    : QFrame(parent)
    , m_context(context)
    , m_columnToken(columnToken)
{
    setObjectName(QStringLiteral("kanbanCard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);
    // Creates both the label and the field, so it has to run before they are added. They share one
    // place in the stack, and showTitle makes one of them visible at a time.
    buildTitle();
    stack->addWidget(m_title);
    stack->addWidget(m_titleField);
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("kanbanCardPreview"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setFont(ShadeStyle::font(10));
    cardInk(*m_preview, m_context.color(SemanticToken::muted));
    // Two lines at most: with a line spacing of 13 the label gets no more than 26 pixels, and
    // longer text is cut off.
    m_preview->setMaximumHeight(2 * QFontMetrics(m_preview->font()).lineSpacing());
    stack->addWidget(m_preview);
    // The badges sit in a widget of their own so that the whole row can be hidden; a hidden widget
    // takes no room or spacing in the stack.
    m_badges = new QWidget;
    m_badgeRow = new QHBoxLayout(m_badges);
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    m_badgeRow->setSpacing(3);
    stack->addWidget(m_badges);
    addShadow();
}

// Black at 6 %, blurred by one pixel, one pixel down: the card lifts off its column.
void KanbanCard::addShadow()
{
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // The alpha is a whole number from 0 to 255: 0.06 * 255 = 15.3, rounded to 15.
    shadow->setColor(QColor(0, 0, 0, qRound(0.06 * 255)));
    shadow->setBlurRadius(1);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);
}

// Label and field get their parent when the constructor adds them to the stack. The button is a
// child of the card from the start but in no layout, so placeHoverButton has to position it.
void KanbanCard::buildTitle()
{
    m_title = new KanbanCardTitle;
    m_title->setObjectName(QStringLiteral("kanbanCardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The top-right corner stays free for the hover button.
    m_title->setContentsMargins(0, 0, 20, 0);
    m_titleField = new QLineEdit;
    m_titleField->setObjectName(QStringLiteral("kanbanCardTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("Title"));
    m_titleField->setFrame(false);
    m_titleField->setFont(ShadeStyle::font(12, QFont::Medium));
    m_titleField->hide();
    // Lets eventFilter see Escape before the field does.
    m_titleField->installEventFilter(this);
    connect(m_titleField, &QLineEdit::returnPressed, this, &KanbanCard::commitTitleEdit);
    m_detailButton = new QToolButton(this);
    m_detailButton->setObjectName(QStringLiteral("kanbanCardDetailButton"));
    m_detailButton->setAutoRaise(true);
    m_detailButton->setToolTip(QStringLiteral("Open in detail panel"));
    m_detailButton->setIcon(SymbolIcons::icon(QStringLiteral("sidebar.right"), m_context.color(SemanticToken::accent)));
    m_detailButton->setIconSize(QSize(10, 10));
    m_detailButton->setFixedSize(kanbanCardHoverButtonSide, kanbanCardHoverButtonSide);
    m_detailButton->hide();
    connect(m_detailButton, &QToolButton::clicked, this, &KanbanCard::openDetailRequested);
}

void KanbanCard::showDocument(const MarkdownDocument& doc, bool isSelected)
{
    // Most cards are unchanged by a refresh: restyling them all would cost
    // the board its speed with thousands of cards.
    if (m_shown && doc == m_doc && isSelected == m_selected)
        return;
    // Set before the widgets are filled; from here on the same note and selection return early,
    // until an edit step clears the flag.
    m_shown = true;
    m_doc = doc;
    m_selected = isSelected;
    showTitle();
    const QString preview = CardNoteText::bodyPreview(m_doc.body);
    m_preview->setText(preview);
    // An empty preview is hidden rather than left blank, so it costs no spacing. While the title
    // is edited the preview stays hidden too.
    m_preview->setVisible(!preview.isEmpty() && !m_editingTitle);
    showBadges();
    update();
}

void KanbanCard::showTitle()
{
    const bool done = CardNoteText::isDone(m_doc.frontMatter);
    const QFont font = ShadeStyle::font(12, QFont::Medium);
    m_title->setFont(font);
    // Set on both paths: the same widget can show a done note first and an open one later, and the
    // old line must then go.
    m_title->setStrike(done ? std::optional(m_context.color(SemanticToken::muted, 0.4)) : std::nullopt);
    // Caps the title at two lines; KanbanCardTitle stops its strike lines at the same height.
    m_title->setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
    m_title->setText(CardNoteText::shownTitle(m_doc.title, m_doc.id.toLocalFile()));
    cardInk(*m_title, m_context.color(done ? SemanticToken::muted : SemanticToken::foreground));
    m_title->setVisible(!m_editingTitle);
    m_titleField->setVisible(m_editingTitle);
}

void KanbanCard::showBadges()
{
    // The row is rebuilt from nothing each time. Deleting a layout item does not delete its
    // widget, so the widget goes first; for the stretch, widget() is null and the delete does
    // nothing.
    while (QLayoutItem* item = m_badgeRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList tags = CardNoteText::tags(m_doc.frontMatter);
    const qint64 priority = CardNoteText::priority(m_doc.frontMatter);
    // mid() copes with shorter lists: five tags give the first three, one tag gives one, none
    // gives no plates.
    for (const QString& tag : tags.mid(0, kanbanCardTagLimit))
        m_badgeRow->addWidget(new KanbanCardTag(tag, m_context.color(m_columnToken), m_context.color(m_columnToken, 0.12)));
    // The stretch pushes the priority badge to the right edge.
    m_badgeRow->addStretch(1);
    // Zero or less means no badge. Priorities 1 and 2 are muted, 3 and above take the danger
    // colour.
    if (priority > 0) {
        auto* badge = new QLabel(QStringLiteral("P%1").arg(priority));
        badge->setObjectName(QStringLiteral("kanbanCardPriority"));
        QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        digits.setPixelSize(8);
        digits.setBold(true);
        badge->setFont(digits);
        cardInk(*badge, m_context.color(priority >= 3 ? SemanticToken::danger : SemanticToken::muted));
        m_badgeRow->addWidget(badge);
    }
    // Counts all tags, not the plates made; both are empty at the same time, so the row hides when
    // it has nothing to show.
    m_badges->setVisible(!tags.isEmpty() || priority > 0);
}

void KanbanCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in on each side puts the one-pixel border on whole pixels: on a card 210 wide
    // the path runs from 0.5 to 209.5 and its stroke covers 0 to 210 without being clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kanbanCardCornerRadius, kanbanCardCornerRadius);
    painter.fillPath(shape, m_selected ? m_context.color(SemanticToken::accent, 0.08) : m_context.color(SemanticToken::surface));
    if (m_selected) {
        painter.setPen(QPen(m_context.color(SemanticToken::accent, 0.3), 1));
        painter.drawPath(shape);
    }
}

void KanbanCard::placeHoverButton()
{
    // Eight pixels from the top and right edges: on a card 210 wide, 210 - 8 - 16 = 186, so the
    // button spans 186 to 202.
    m_detailButton->move(width() - 8 - kanbanCardHoverButtonSide, 8);
    // The title widgets join the card after the button was made and would otherwise lie over it.
    m_detailButton->raise();
}

void KanbanCard::showHoverButton()
{
    // Hidden during an edit even under the pointer, as it would cover the end of the field.
    m_detailButton->setVisible(m_hovering && !m_editingTitle);
    placeHoverButton();
}

void KanbanCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeHoverButton();
}

void KanbanCard::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hovering = true;
    showHoverButton();
}

void KanbanCard::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hovering = false;
    showHoverButton();
}

void KanbanCard::mousePressEvent(QMouseEvent* event)
{
    // A press with another button clears the flag, so it cannot carry on an earlier left press.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPoint = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void KanbanCard::mouseMoveEvent(QMouseEvent* event)
{
    // No release handler clears m_pressed, so the button state is tested as well. The distance is
    // the sum of both axes: with a start distance of 10, a move of 6 across and 4 down is enough.
    if (m_pressed && !m_editingTitle && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the signal, because the column runs the whole drag inside its slot; one
        // press starts one drag.
        m_pressed = false;
        emit dragRequested();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void KanbanCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click's press may still be recorded; without this, moving during the double click
    // could start a drag.
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        startTitleEdit();
}

void KanbanCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Open in Detail Panel"), this, &KanbanCard::openDetailRequested);
    // Copied as the menu opens: the action keeps this note even if the card is given another while
    // the menu is up.
    const QUrl url = m_doc.id;
    menu.addAction(QStringLiteral("Open in Tab"), this, [this, url] { m_context.openTab(url); });
    menu.addSeparator();
    const std::optional<QString> status = CardNoteText::stringField(m_doc.frontMatter, QStringLiteral("status"));
    // Each action holds its own copy of the target, since the list is gone by the time exec() runs
    // the menu.
    for (const QString& target : CardNoteText::moveTargets(m_context.columns, status))
        menu.addAction(QStringLiteral("Move to ") + CardNoteText::capitalizedStatus(target), this,
                       [this, target] { moveTo(target); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete"), this, &KanbanCard::deleteCard);
    menu.exec(event->globalPos());
}

bool KanbanCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelTitleEdit();
        // Swallows the key, so neither the field nor its parents act on it.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// The field takes the keyboard as it shows: without it the keys typed next
// went wherever the focus was, and Escape, meant to end the edit, rolled the
// shade up.
void KanbanCard::startTitleEdit()
{
    m_titleField->setText(m_doc.title);
    // When an edit is started again from within the field, the widget remembered first is kept;
    // otherwise the field would be recorded as its own place to return to.
    if (QApplication::focusWidget() != m_titleField)
        m_focusBeforeEdit = QApplication::focusWidget();
    m_editingTitle = true;
    // Note and selection are unchanged, so without this showDocument would return before swapping
    // label and field.
    m_shown = false;
    showDocument(m_doc, m_selected);
    showHoverButton();
    m_titleField->setFocus(Qt::OtherFocusReason);
}

void KanbanCard::cancelTitleEdit()
{
    // Must come before the field is hidden: a hidden field no longer has the focus, and
    // giveBackFocus would return at once.
    giveBackFocus();
    m_editingTitle = false;
    m_shown = false;
    showDocument(m_doc, m_selected);
    showHoverButton();
}

// Hiding the focused field would pass the keyboard on to the next widget in
// the chain (a column's field or a button), so it goes back where it was, or
// to the window itself, where Escape rolls the shade up as before the edit.
void KanbanCard::giveBackFocus()
{
    // The user has already moved the keyboard elsewhere, and it stays there.
    if (!m_titleField->hasFocus())
        return;
    // The QPointer is null if the widget was destroyed during the edit; one that is hidden or now
    // in another window is passed over too.
    if (m_focusBeforeEdit && m_focusBeforeEdit->isVisible() && m_focusBeforeEdit->window() == window())
        m_focusBeforeEdit->setFocus(Qt::OtherFocusReason);
    else
        m_titleField->clearFocus();
    m_focusBeforeEdit = nullptr;
}

void KanbanCard::commitTitleEdit()
{
    const QString title = CardNoteText::trimmedLine(m_titleField->text());
    // A copy, so that the body and the old title in the message belong to one version even if
    // showDocument replaces m_doc meanwhile.
    const MarkdownDocument doc = m_doc;
    // The edit ends before the write and whatever its outcome; an empty or unchanged title
    // therefore just closes the field.
    cancelTitleEdit();
    if (title.isEmpty() || title == doc.title)
        return;
    // The new title is written as part of the body, built by retitledBody from the old body.
    m_context.check(m_context.db.update(doc.id, std::nullopt, CardNoteText::retitledBody(doc.body, title)),
                    QStringLiteral("The card \"%1\" was not renamed").arg(doc.title));
}

void KanbanCard::moveTo(const QString& status)
{
    // Writes the status field and nothing else; the card is not taken out of its column here.
    m_context.check(m_context.db.updateField(m_doc.id, QStringLiteral("status"), FrontMatterValue::fromString(status)),
                    QStringLiteral("The card \"%1\" was not moved").arg(m_doc.title));
}

void KanbanCard::deleteCard()
{
    m_context.check(m_context.db.deleteNote(m_doc.id),
                    QStringLiteral("The card \"%1\" was not deleted").arg(m_doc.title));
}
