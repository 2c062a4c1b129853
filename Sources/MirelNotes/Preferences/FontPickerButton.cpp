#include "FontPickerButton.h"

#include "FontPickerPopover.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 3;
constexpr int chevronSpacing = 4;

int chevronSide()
{
    return QFontMetrics(PreferencesStyle::caption()).ascent() - 2;
}

} // namespace

FontPickerButton::FontPickerButton(ValueBinding<QString> fontName, FontFamilySource families, DrawnFamily drawnFamily,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_fontName(std::move(fontName))
    , m_families(std::move(families))
    , m_drawnFamily(std::move(drawnFamily))
{
    setFont(PreferencesStyle::body());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &FontPickerButton::open);
    m_fontName.onChange(this, [this] { update(); });
}

QString FontPickerButton::shownFamily() const
{
    const QString name = m_fontName.get();
    return m_drawnFamily ? m_drawnFamily(name) : name;
}

FontPickerPopover* FontPickerButton::popover() const
{
    return m_panel ? static_cast<FontPickerPopover*>(m_panel->content()) : nullptr;
}

QSize FontPickerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shownFamily()) + chevronSpacing + chevronSide();
    return QSize(width + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding);
}

void FontPickerButton::open()
{
    if (m_panel)
        return;
    m_filter.clear();
    auto* panel = new PopoverPanel(*this);
    auto* content = new FontPickerPopover(m_families, [this] { return shownFamily(); }, panel);
    panel->setContent(content);
    m_panel = panel;
    connect(&content->filterField(), &QLineEdit::textChanged, this, [this](const QString& text) { m_filter = text; });
    connect(content, &FontPickerPopover::chosen, this, &FontPickerButton::choose);
    connect(panel, &PopoverPanel::dismissed, this, [this] {
        m_showPopover = false;
        m_panel.clear();
    });
    m_showPopover = true;
    panel->popUp();
    content->filterField().setFocus();
    content->scrollToCurrent();
}

void FontPickerButton::choose(const QString& family)
{
    m_fontName.set(family);
    if (m_panel)
        m_panel->close();
}

void FontPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
    painter.fillPath(frame, QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    painter.setPen(QPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f), 0.5));
    painter.drawPath(frame);

    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int side = chevronSide();
    const QRectF chevron(content.right() + 1 - side, content.center().y() - side / 2.0, side, side);
    SymbolIcons::paint(painter, QStringLiteral("chevron.down"), chevron,
                       PreferencesStyle::textColor(palette(), PreferencesStyle::Tone::secondary));
    const QRect name(content.left(), content.top(), content.width() - side - chevronSpacing, content.height());
    painter.setPen(PreferencesStyle::textColor(palette(), PreferencesStyle::Tone::primary));
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(shownFamily(), Qt::ElideRight, name.width()));
}
