/*
 * Lays out a pane header's buttons once, in the constructor, and restyles them on each
 * showControls call. The constructor sets what stays the same: order, names, fonts, focus and the
 * click connections. Icons, colours and most state-dependent texts arrive only with showControls,
 * so the row has no symbols until its first call. Clicks travel the other way, as signals; no
 * button changes its own look, so the receiver has to call showControls again to make a new state
 * visible.
 */
#include "MirelNotes/Navigator/PaneControls.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int paneControlSpacing = 8;

// Takes the colour by value, so the theme colour passed in stays as it was. The alpha is replaced,
// not multiplied: a half-transparent colour given 0.25 ends at 0.25.
QColor paneControlAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The side is in logical pixels and is set with each icon, because the symbols differ in size: 10
// for the cross and chevrons, 11 or 12 for the others.
void setPaneButtonIcon(QToolButton& button, const QString& symbol, const QColor& color, int side)
{
    button.setIcon(SymbolIcons::icon(symbol, color));
    button.setIconSize(QSize(side, side));
}

} // namespace

PaneControls::PaneControls(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(paneControlSpacing);
    m_openInWindow = addIconButton(QStringLiteral("openInWindowButton"), QStringLiteral("Open in window"));
    m_newTab = addIconButton(QStringLiteral("newTabButton"), QStringLiteral("Open in new tab"));
    // No help text yet: the tooltips of this button, the line numbers and the marks depend on
    // state. showControls fills in the first two.
    m_close = addIconButton(QStringLiteral("closeTabButton"), {});
    m_separator = new QWidget(this);
    m_separator->setFixedSize(1, 12);
    // A plain widget paints its palette's Window colour only with this set; showControls puts the
    // line's colour in that role.
    m_separator->setAutoFillBackground(true);
    m_lineNumbers = addIconButton(QStringLiteral("lineNumbersButton"), {});
    m_marks = addIconButton(QStringLiteral("diffMarksButton"), {});
    m_marks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_marks->setFont(ShadeStyle::font(10, QFont::Medium));
    m_previous = addIconButton(QStringLiteral("previousChangeButton"), QStringLiteral("Previous change"));
    m_next = addIconButton(QStringLiteral("nextChangeButton"), QStringLiteral("Next change"));
    // The order of this list is the order on screen. The casts give the braced list a single
    // element type, which the loop needs to deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(m_openInWindow), static_cast<QWidget*>(m_newTab),
                            static_cast<QWidget*>(m_close), m_separator, static_cast<QWidget*>(m_lineNumbers),
                            static_cast<QWidget*>(m_marks), static_cast<QWidget*>(m_previous),
                            static_cast<QWidget*>(m_next)})
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addWidget(makeModePicker(), 0, Qt::AlignVCenter);
    connect(m_openInWindow, &QToolButton::clicked, this, &PaneControls::openInWindowClicked);
    connect(m_newTab, &QToolButton::clicked, this, &PaneControls::newTabClicked);
    connect(m_close, &QToolButton::clicked, this, &PaneControls::closeClicked);
    connect(m_lineNumbers, &QToolButton::clicked, this, &PaneControls::lineNumbersClicked);
    connect(m_marks, &QToolButton::clicked, this, &PaneControls::diffMarkersClicked);
    connect(m_previous, &QToolButton::clicked, this, &PaneControls::previousChangeClicked);
    connect(m_next, &QToolButton::clicked, this, &PaneControls::nextChangeClicked);
}

// The button is a child of this widget, so Qt deletes it with the row. Without focus policy
// NoFocus, a click would take the keyboard focus from the widget that has it.
QToolButton* PaneControls::addIconButton(const QString& name, const QString& help)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(help);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    return button;
}

// Adds one button per mode choice and appends each to m_modes in the same order. paintModePicker
// pairs buttons and choices by index, so the two orders must stay equal.
QWidget* PaneControls::makeModePicker()
{
    auto* picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("modePicker"));
    auto* row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const PaneControlsModel::ModeChoice& choice : PaneControlsModel::modeChoices()) {
        auto* button = new QToolButton(picker);
        button->setObjectName(QStringLiteral("modeButton.") + rawValue(choice.mode));
        button->setText(choice.title);
        button->setToolTip(choice.help);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFont(ShadeStyle::font(10, QFont::Medium));
        button->setIconSize(QSize(9, 9));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // The lambda captures its own copy of the mode, so the click does not depend on the loop's
        // reference.
        connect(button, &QToolButton::clicked, this, [this, mode = choice.mode] { emit modeChosen(mode); });
        row->addWidget(button);
        m_modes << button;
    }
    return picker;
}

// Red is a fixed colour, while the other tones come from the theme. Dim leaves the switch for the
// last return, which also serves as the result for a value outside the enum.
QColor PaneControls::toneColor(PaneControlsModel::Tone tone, const Colors& colors)
{
    switch (tone) {
    case PaneControlsModel::Tone::accent:
        return colors.accent;
    case PaneControlsModel::Tone::red:
        return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    case PaneControlsModel::Tone::foreground:
        return colors.foreground;
    case PaneControlsModel::Tone::dim:
        break;
    }
    return colors.dim;
}

// Sets each state-dependent property both ways, shown or hidden, filled or cleared, so nothing
// from the previous note lingers and calls may come in any order. The new-tab and line-number
// buttons are never hidden here, only recoloured.
void PaneControls::showControls(const PaneControlsModel::Controls& controls, PreviewMode mode, const Colors& colors)
{
    using PaneControlsModel::Tone;
    m_openInWindow->setVisible(controls.openInWindow);
    setPaneButtonIcon(*m_openInWindow, QStringLiteral("macwindow"), colors.dim, 11);
    setPaneButtonIcon(*m_newTab, QStringLiteral("plus.rectangle.on.rectangle"), colors.dim, 11);
    m_close->setVisible(controls.close);
    m_close->setToolTip(controls.closeHelp);
    setPaneButtonIcon(*m_close, QStringLiteral("xmark"), colors.dim, 10);
    QPalette separator = m_separator->palette();
    separator.setColor(QPalette::Window, paneControlAlpha(colors.dim, 0.25));
    m_separator->setPalette(separator);
    setPaneButtonIcon(*m_lineNumbers, QStringLiteral("list.number"), toneColor(controls.lineNumbersTone, colors), 12);
    m_lineNumbers->setToolTip(controls.lineNumbersHelp);
    m_marks->setVisible(controls.diffGroup);
    // One colour serves both the symbol and the count: the icon is drawn with it, and the style
    // sheet repeats it for the text.
    const QColor marksColor = toneColor(controls.marksTone, colors);
    setPaneButtonIcon(*m_marks, QStringLiteral("plusminus"), marksColor, 12);
    // A count of 3 gives "3" beside the symbol. With no count the text is emptied and the style
    // goes to icon only, so no room is kept for a number.
    m_marks->setText(controls.marksCount ? QString::number(*controls.marksCount) : QString());
    m_marks->setToolButtonStyle(controls.marksCount ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    m_marks->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; "
                                          "color: %1; }")
                               .arg(marksColor.name(QColor::HexArgb)));
    // The steps need both flags, so they never show without the marks toggle, even if the caller
    // sets changeSteps alone.
    m_previous->setVisible(controls.diffGroup && controls.changeSteps);
    m_next->setVisible(controls.diffGroup && controls.changeSteps);
    setPaneButtonIcon(*m_previous, QStringLiteral("chevron.up"), colors.dim, 10);
    setPaneButtonIcon(*m_next, QStringLiteral("chevron.down"), colors.dim, 10);
    paintModePicker(mode, colors);
}

// Expects m_modes to hold exactly one button per choice; a longer list would index past the end of
// the span.
void PaneControls::paintModePicker(PreviewMode mode, const Colors& colors)
{
    const std::span<const PaneControlsModel::ModeChoice> choices = PaneControlsModel::modeChoices();
    for (qsizetype i = 0; i < m_modes.size(); ++i) {
        const PaneControlsModel::ModeChoice& choice = choices[size_t(i)];
        const bool current = choice.mode == mode;
        const QColor color = toneColor(PaneControlsModel::modeTone(choice.mode, mode), colors);
        QToolButton& button = *m_modes[i];
        button.setIcon(SymbolIcons::icon(choice.symbol, color));
        // HexArgb writes the alpha first, as in #40RRGGBB for 0.25, so the style sheet keeps the
        // transparency that a plain #RRGGBB name would drop.
        const QString background =
            current ? paneControlAlpha(colors.dim, 0.28).name(QColor::HexArgb) : QStringLiteral("transparent");
        // Only the outer corners are rounded, so the buttons read as one strip: of three, index 0
        // gets the left pair, index 2 the right pair and index 1 neither.
        const QString left = i == 0 ? QStringLiteral("border-top-left-radius: 4px; border-bottom-left-radius: 4px;")
                                    : QString();
        const QString right = i == m_modes.size() - 1
                                  ? QStringLiteral("border-top-right-radius: 4px; border-bottom-right-radius: 4px;")
                                  : QString();
        button.setStyleSheet(QStringLiteral("QToolButton { padding: 3px 6px; color: %1; background: %2; "
                                            "border: 0.5px solid %3; %4 %5 }")
                                 .arg(color.name(QColor::HexArgb), background,
                                      paneControlAlpha(colors.dim, 0.25).name(QColor::HexArgb), left, right));
    }
}
