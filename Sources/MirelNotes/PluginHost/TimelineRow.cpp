/*
 * Draws one note of a timeline as a row: a date column, a dot, and a header above an area that
 * holds either a short preview or the whole body. m_expanded decides which; setExpanded changes it
 * and showExpansion brings the chevron, preview and body into line. The body's view is built when
 * first needed and then kept, and fitBodyHeight sizes it again whenever its text or width changes.
 * The row opens nothing itself: it reports clicks on the title and changes of expansion by signal.
 */
#include "TimelineRow.h"

#include "PluginPalette.h"
#include "PluginTextStyle.h"

#include "MirelNotes/Ui/ShadeAnimation.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotes/Ui/PlainTextLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace std::chrono_literals;

constexpr int timelineDateWidth = 70;
constexpr int timelineDotSize = 8;
constexpr int timelineDotDrop = 5;
constexpr int timelineChevronWidth = 14;
constexpr auto timelineToggle = 150ms;

} // namespace

TimelineRow::TimelineRow(MarkdownDocument document, Look look, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_look(std::move(look))
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("timelineRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(makeDateColumn(), 0, Qt::AlignTop);
    row->addWidget(makeDot(), 0, Qt::AlignTop);
    auto* content = new QVBoxLayout;
    content->setSpacing(4);
    content->addWidget(makeHeader());
    makeBodyArea(*content);
    row->addLayout(content, 1);
    // Comes last because it uses the chevron and the body area made above. A row that starts
    // expanded builds its body here, with no signal and no slide.
    showExpansion();
}

QColor TimelineRow::colorOf(SemanticToken token, double opacity) const
{
    return PluginPalette::color(m_look.theme, token, opacity);
}

// The day over its month for a day's only note, else the time; the lines
// centred on each other at the column's trailing edge.
QWidget* TimelineRow::makeDateColumn() const
{
    auto* frame = new QWidget;
    frame->setFixedWidth(timelineDateWidth);
    auto* placed = new QHBoxLayout(frame);
    placed->setContentsMargins(0, 0, 0, 0);
    placed->addStretch(1);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    if (m_look.date.second) {
        lines->addWidget(plainTextLabel(m_look.date.first, ShadeStyle::font(11, QFont::DemiBold),
                                       colorOf(SemanticToken::foreground)),
                         0, Qt::AlignHCenter);
        lines->addWidget(plainTextLabel(*m_look.date.second, ShadeStyle::font(9), colorOf(SemanticToken::muted)), 0,
                         Qt::AlignHCenter);
    } else {
        lines->addWidget(plainTextLabel(m_look.date.first, ShadeStyle::font(10), colorOf(SemanticToken::muted)), 0,
                         Qt::AlignHCenter);
    }
    placed->addLayout(lines);
    // The labels become children of the frame only when their layout is added to it, so the search
    // has to follow addLayout. It finds the first line, which is the day when there are two.
    frame->findChild<QLabel*>()->setObjectName(QStringLiteral("timelineDate"));
    return frame;
}

// The pixmap is made in device pixels so that the dot stays sharp: at a ratio of 2 it is 16 by 16,
// while the painter still draws in units of 8 by 8 because the ratio is set before painting
// starts.
QWidget* TimelineRow::makeDot() const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap circle(QSize(timelineDotSize, timelineDotSize) * ratio);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    // An outline would straddle the circle's edge and be cut off by the pixmap.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.dotColor);
    painter.drawEllipse(QRectF(0, 0, timelineDotSize, timelineDotSize));
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    auto* dot = new QLabel;
    dot->setObjectName(QStringLiteral("timelineDot"));
    dot->setPixmap(circle);
    dot->setContentsMargins(0, timelineDotDrop, 0, 0);
    // 8 wide and 8 + 5 = 13 high: the margin above lowers the dot towards the middle of the first
    // text line.
    dot->setFixedSize(timelineDotSize, timelineDotSize + timelineDotDrop);
    dot->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return dot;
}

QWidget* TimelineRow::makeHeader()
{
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);

    m_chevron = new QToolButton;
    m_chevron->setObjectName(QStringLiteral("timelineChevron"));
    m_chevron->setAutoRaise(true);
    m_chevron->setFixedWidth(timelineChevronWidth);
    m_chevron->setIconSize(QSize(9, 9));
    m_chevron->setCursor(Qt::ArrowCursor);
    m_chevron->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Goes through setExpanded, so a click gets the same signal and slide as a call from outside.
    connect(m_chevron, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    line->addWidget(m_chevron, 0, Qt::AlignVCenter);

    m_title = plainTextLabel(m_document.title, PluginTextStyles::font(PluginTextStyle::body, QFont::Bold),
                            colorOf(SemanticToken::foreground));
    m_title->setObjectName(QStringLiteral("timelineTitle"));
    // One line that gives way to the chips and the mood rather than widen the page.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy drops the size hint, so the bounds are set by hand: never narrower than a
    // "W", never wider than the whole title, which also keeps the clickable area from reaching
    // past the text.
    m_title->setMinimumWidth(m_title->fontMetrics().horizontalAdvance(QStringLiteral("W")));
    m_title->setMaximumWidth(m_title->sizeHint().width());
    m_title->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter turns a release on it into titleClicked.
    m_title->installEventFilter(this);
    line->addWidget(m_title, 1, Qt::AlignVCenter);

    if (m_look.groupLabel) {
        QLabel* chip = makeChip(*m_look.groupLabel, 0.15);
        chip->setObjectName(QStringLiteral("timelineWorkspaceChip"));
        line->addWidget(chip, 0, Qt::AlignVCenter);
    }
    for (const QString& tag : TimelineModel::tags(m_document.frontMatter)) {
        QLabel* chip = makeChip(tag, 0.12);
        chip->setObjectName(QStringLiteral("timelineTagChip"));
        line->addWidget(chip, 0, Qt::AlignVCenter);
    }
    line->addStretch(0);
    if (const std::optional<QString> mood = TimelineModel::mood(m_document.frontMatter)) {
        QLabel* shown = plainTextLabel(*mood, PluginTextStyles::font(PluginTextStyle::caption),
                                      colorOf(SemanticToken::foreground));
        shown->setObjectName(QStringLiteral("timelineMood"));
        line->addWidget(shown, 0, Qt::AlignVCenter);
    }
    return header;
}

// Text and background both come from the dot's colour, which ties the chips to the dot; only the
// background's opacity differs between the kinds of chip.
QLabel* TimelineRow::makeChip(const QString& text, double backgroundOpacity) const
{
    QLabel* chip = plainTextLabel(text, ShadeStyle::font(9), m_look.dotColor);
    QColor background = m_look.dotColor;
    background.setAlphaF(backgroundOpacity);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; padding: 1px 4px; }")
                            .arg(PluginPalette::css(m_look.dotColor), PluginPalette::css(background)));
    return chip;
}

// An empty body shows neither preview nor body; the chevron still toggles.
void TimelineRow::makeBodyArea(QVBoxLayout& column)
{
    m_bodyArea = new QWidget;
    auto* area = new QVBoxLayout(m_bodyArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    column.addWidget(m_bodyArea);
    if (m_document.body.isEmpty()) {
        m_bodyArea->hide();
        return;
    }
    const QString preview = TimelineModel::preview(m_document.body);
    // A body can hold text and still give no preview. The area then stays shown, so that expanding
    // has somewhere to put the body.
    if (preview.isEmpty())
        return;
    m_preview = plainTextLabel(preview, ShadeStyle::font(11), colorOf(SemanticToken::muted));
    m_preview->setObjectName(QStringLiteral("timelinePreview"));
    m_preview->setWordWrap(true);
    // Cuts the wrapped preview after two lines: with a line spacing of 14 that is 28 pixels.
    m_preview->setMaximumHeight(2 * m_preview->fontMetrics().lineSpacing());
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->addWidget(m_preview);
}

void TimelineRow::setExpanded(bool expanded)
{
    // Also ends the round when a listener answers expandedChanged by setting the same state again.
    if (expanded == m_expanded)
        return;
    // Read before showExpansion swaps the preview and the body, as the area's old height is lost
    // after that.
    const int from = m_bodyArea->height();
    m_expanded = expanded;
    showExpansion();
    // Sent for an empty body and a hidden row too, so whoever stores the state hears of each
    // change; only the slide is skipped for those.
    emit expandedChanged(expanded);
    if (m_document.body.isEmpty() || !isVisible())
        return;
    // A click during a slide drops that slide, and the next one starts from the height reached,
    // which was read above.
    delete m_slide;
    m_bodyArea->setMaximumHeight(from);
    const int to = m_bodyArea->layout()->totalHeightForWidth(m_bodyArea->width());
    m_slide = new QPropertyAnimation(m_bodyArea, "maximumHeight", this);
    m_slide->setDuration(int(timelineToggle.count()));
    m_slide->setEasingCurve(ShadeAnimation::easeInOut());
    m_slide->setStartValue(from);
    m_slide->setEndValue(std::max(to, 0));
    // Lifts the limit once the slide is over: left in place, it would clip a body that later grows
    // because the row became narrower.
    connect(m_slide, &QPropertyAnimation::finished, m_bodyArea, [area = m_bodyArea] {
        area->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The body is laid out only once asked for: a note may hold megabytes.
void TimelineRow::showExpansion()
{
    m_chevron->setIcon(SymbolIcons::icon(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                         colorOf(SemanticToken::muted)));
    // Built at most once: collapsing only hides the view, and expanding again shows the same one
    // with its scroll position and selection.
    if (m_expanded && !m_body && !m_document.body.isEmpty())
        makeBodyView();
    // Either part can be missing: the body until the first expansion, the preview when the note
    // gave none. So each is tested on its own.
    if (m_body)
        m_body->setVisible(m_expanded);
    if (m_preview)
        m_preview->setVisible(!m_expanded);
}

// A plain-text view rather than a label: a label lays a note of a megabyte
// out again at every size question (half a minute, measured), the view only
// what it shows. It grows with its text up to a bound, then scrolls.
void TimelineRow::makeBodyView()
{
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("timelineBody"));
    m_body->setReadOnly(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the view's width, so there is nothing to scroll sideways to.
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setFont(ShadeStyle::font(12));
    m_body->viewport()->setAutoFillBackground(false);
    m_body->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                              .arg(PluginPalette::css(colorOf(SemanticToken::foreground, 0.85))));
    m_body->document()->setDocumentMargin(0);
    m_body->setContentsMargins(0, 2, 0, 4);
    m_body->setPlainText(m_document.body);
    // Connected after the text is set, so filling the view does not call back for each step; the
    // call at the end does the first fit.
    connect(m_body->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TimelineRow::fitBodyHeight);
    // The filter catches a change of width, after which the text wraps differently and needs
    // another height.
    m_body->installEventFilter(this);
    m_bodyArea->layout()->addWidget(m_body);
    fitBodyHeight();
}

// The body's height, up to the bound. A plain text layout lays out a paragraph
// only when it is drawn, and counts one line for it until then, so a long
// paragraph would leave the body one line tall: the paragraphs that reach the
// bound are laid out here, and no more.
void TimelineRow::fitBodyHeight()
{
    const QAbstractTextDocumentLayout* layout = m_body->document()->documentLayout();
    // The first 2 and the 4 are the top and bottom margins makeBodyView sets. Three paragraphs of
    // 15.5 give 8 + 46.5 = 54.5, so the view becomes 55 high. The loop ends with the paragraph
    // that reaches the bound, so the cost does not grow with the length of the note.
    qreal height = 2 + 4 + 2;
    for (QTextBlock block = m_body->document()->begin(); block.isValid() && height < bodyMaxHeight;
         block = block.next())
        height += layout->blockBoundingRect(block).height();
    // Changes the height alone. eventFilter passes over the resize this causes, because it reacts
    // to a new width only; without that the two would keep calling each other.
    m_body->setFixedHeight(std::min(int(std::ceil(height)), bodyMaxHeight));
}

bool TimelineRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // The button has to come up inside the title, so a press that slides off it before the
        // release is no click.
        if (release->button() == Qt::LeftButton && m_title->rect().contains(release->position().toPoint())) {
            emit titleClicked(m_document.id);
            // The release is used up here and does not reach the label.
            return true;
        }
    }
    // A new width wraps the body anew once the view has taken it.
    if (watched == m_body && event->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(event)->oldSize().width() != m_body->width())
        QMetaObject::invokeMethod(this, &TimelineRow::fitBodyHeight, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
