#include "NotePreviewTitleBar.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor titleBarAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

void fillTitleBarWidget(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

void setTitleBarTextColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// The workspace's colour as a 7 × 7 disc.
class WorkspaceDotView : public QWidget {
public:
    explicit WorkspaceDotView(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(rect()));
    }
};

struct ModeSegment {
    PreviewMode mode;
    const char* symbol;
    const char* title;
};

constexpr ModeSegment previewWindowModes[] = {
    {PreviewMode::preview, "doc.richtext", "Preview"},
    {PreviewMode::raw, "curlybraces", "Raw"},
};

} // namespace

NotePreviewTitleBar::NotePreviewTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notePreviewTitleBar"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(makeWorkspaceLabel(), 0, Qt::AlignVCenter);
    m_rule = new QWidget(this);
    m_rule->setFixedSize(1, 12);
    m_rule->setAutoFillBackground(true);
    row->addWidget(m_rule, 0, Qt::AlignVCenter);
    row->addWidget(makeNames(), 1, Qt::AlignVCenter);
    row->addWidget(makeControls(), 0, Qt::AlignVCenter);
}

QWidget* NotePreviewTitleBar::makeWorkspaceLabel()
{
    auto* label = new QWidget(this);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_dot = new WorkspaceDotView(label);
    m_workspace = new QLabel(label);
    m_workspace->setObjectName(QStringLiteral("workspaceName"));
    m_workspace->setFont(ShadeStyle::font(10));
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_workspace, 0, Qt::AlignVCenter);
    return label;
}

// The names take the room the controls leave; the folder gives up its middle.
QWidget* NotePreviewTitleBar::makeNames()
{
    auto* names = new QWidget(this);
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_name = new QLabel(names);
    m_name->setObjectName(QStringLiteral("noteName"));
    m_name->setFont(ShadeStyle::font(12, QFont::DemiBold));
    m_folder = new QLabel(names);
    m_folder->setObjectName(QStringLiteral("noteFolder"));
    m_folder->setFont(ShadeStyle::font(10));
    for (QLabel* label : {m_name, m_folder}) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
    m_folder->installEventFilter(this);
    return names;
}

QWidget* NotePreviewTitleBar::makeControls()
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_lineNumbers = makeIconButton(QStringLiteral("lineNumbersButton"));
    row->addWidget(m_lineNumbers, 0, Qt::AlignVCenter);
    auto* modes = new QWidget(controls);
    modes->setObjectName(QStringLiteral("modeSwitch"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    for (const ModeSegment& segment : previewWindowModes) {
        auto* button = new QToolButton(modes);
        button->setObjectName(QStringLiteral("modeButton.") + rawValue(segment.mode));
        button->setText(QString::fromLatin1(segment.title));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFont(ShadeStyle::font(10, QFont::Medium));
        button->setIconSize(QSize(9, 9));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, mode = segment.mode] { emit modeChosen(mode); });
        modeRow->addWidget(button);
        m_modes << button;
    }
    row->addWidget(modes, 0, Qt::AlignVCenter);
    m_separator = new QWidget(controls);
    m_separator->setFixedSize(1, 12);
    m_separator->setAutoFillBackground(true);
    row->addWidget(m_separator, 0, Qt::AlignVCenter);
    m_outline = makeIconButton(QStringLiteral("outlineButton"));
    row->addWidget(m_outline, 0, Qt::AlignVCenter);
    connect(m_lineNumbers, &QToolButton::clicked, this, &NotePreviewTitleBar::lineNumbersClicked);
    connect(m_outline, &QToolButton::clicked, this, &NotePreviewTitleBar::outlineClicked);
    return controls;
}

QToolButton* NotePreviewTitleBar::makeIconButton(const QString& name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(12, 12));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    return button;
}

void NotePreviewTitleBar::setNote(const QString& name, const QString& folder)
{
    m_name->setText(name);
    m_folderText = folder;
    m_folder->setToolTip(folder);
    elideFolder();
}

void NotePreviewTitleBar::setWorkspace(const QString& name, const QColor& color)
{
    m_workspace->setText(name);
    setTitleBarTextColor(*m_workspace, color);
    static_cast<WorkspaceDotView*>(m_dot)->color = color;
    m_dot->update();
}

QString NotePreviewTitleBar::noteName() const
{
    return m_name->text();
}

QString NotePreviewTitleBar::workspaceName() const
{
    return m_workspace->text();
}

void NotePreviewTitleBar::setState(const State& state, const Look& look)
{
    fillTitleBarWidget(*this, look.background);
    fillTitleBarWidget(*m_rule, titleBarAlpha(look.dim, 0.3));
    fillTitleBarWidget(*m_separator, titleBarAlpha(look.dim, 0.25));
    setTitleBarTextColor(*m_name, look.foreground);
    setTitleBarTextColor(*m_folder, look.dim);
    m_lineNumbers->setIcon(
        SymbolIcons::icon(QStringLiteral("list.number"), state.showLineNumbers ? look.accent : look.dim));
    m_lineNumbers->setToolTip(state.showLineNumbers ? QStringLiteral("Hide line numbers")
                                                    : QStringLiteral("Show line numbers"));
    m_outline->setIcon(SymbolIcons::icon(QStringLiteral("sidebar.right"), state.showSidebar ? look.accent : look.dim));
    m_outline->setToolTip(state.showSidebar ? QStringLiteral("Hide outline") : QStringLiteral("Show outline"));
    paintModes(state.mode, look);
}

// The current segment in the foreground on a dim plate, the other dim on
// nothing; the pair shares one rounded outline.
void NotePreviewTitleBar::paintModes(PreviewMode mode, const Look& look)
{
    for (qsizetype i = 0; i < m_modes.size(); ++i) {
        const bool current = previewWindowModes[i].mode == mode;
        const QColor color = current ? look.foreground : look.dim;
        QToolButton& button = *m_modes[i];
        button.setIcon(SymbolIcons::icon(QString::fromLatin1(previewWindowModes[i].symbol), color));
        const QString plate =
            current ? titleBarAlpha(look.dim, 0.28).name(QColor::HexArgb) : QStringLiteral("transparent");
        const QString corners = i == 0 ? QStringLiteral("border-top-left-radius: 4px; border-bottom-left-radius: 4px;")
                                       : QStringLiteral("border-top-right-radius: 4px; border-bottom-right-radius: 4px;");
        button.setStyleSheet(QStringLiteral("QToolButton { padding: 3px 6px; color: %1; background: %2; "
                                            "border: 0.5px solid %3; %4 }")
                                 .arg(color.name(QColor::HexArgb), plate,
                                      titleBarAlpha(look.dim, 0.25).name(QColor::HexArgb), corners));
    }
}

bool NotePreviewTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_folder && event->type() == QEvent::Resize)
        elideFolder();
    return QWidget::eventFilter(watched, event);
}

void NotePreviewTitleBar::elideFolder()
{
    m_folder->setText(m_folder->fontMetrics().elidedText(m_folderText, Qt::ElideMiddle, std::max(0, m_folder->width())));
}
