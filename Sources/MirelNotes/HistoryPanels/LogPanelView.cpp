#include "MirelNotes/HistoryPanels/LogPanelView.h"

#include "MirelNotes/HistoryPanels/LogViewText.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont logMonospaced(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

void setLogTextColour(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

LogPanelView::LogPanelView(LogStore& store, bool dark, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_dark(dark)
{
    setObjectName(QStringLiteral("navigatorLogView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 4, 8, 4);
    headerLayout->setSpacing(6);
    m_count = new QLabel(header);
    m_count->setFont(ShadeStyle::font(9));
    headerLayout->addWidget(m_count);
    headerLayout->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Clear"), header);
    m_clear->setFlat(true);
    m_clear->setFont(ShadeStyle::font(9));
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_store.clear(); });
    headerLayout->addWidget(m_clear);
    layout->addWidget(header);

    m_filterRow = new QWidget(this);
    m_filterRow->setAutoFillBackground(true);
    auto* filterLayout = new QHBoxLayout(m_filterRow);
    filterLayout->setContentsMargins(8, 4, 8, 4);
    filterLayout->setSpacing(4);
    m_filterSymbol = new QLabel(m_filterRow);
    m_filterSymbol->setFixedSize(11, 11);
    filterLayout->addWidget(m_filterSymbol);
    m_filter = new QLineEdit(m_filterRow);
    m_filter->setPlaceholderText(QStringLiteral("Filter\u2026"));
    m_filter->setFrame(false);
    m_filter->setFont(logMonospaced(9));
    filterLayout->addWidget(m_filter, 1);
    m_filterClear = new QToolButton(m_filterRow);
    m_filterClear->setAutoRaise(true);
    m_filterClear->setFixedSize(14, 14);
    m_filterClear->setIconSize(QSize(9, 9));
    m_filterClear->setVisible(false);
    connect(m_filterClear, &QToolButton::clicked, m_filter, &QLineEdit::clear);
    filterLayout->addWidget(m_filterClear);
    layout->addWidget(m_filterRow);

    m_divider = new Hairline(Qt::Horizontal, this);
    layout->addWidget(m_divider);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setContentsMargins(4, 2, 4, 2);
    m_text->document()->setDocumentMargin(2);
    layout->addWidget(m_text, 1);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filterClear->setVisible(!text.isEmpty());
        rebuild();
    });
    connect(&m_store, &LogStore::entriesChanged, this, &LogPanelView::rebuild);
    recolour();
    rebuild();
}

QString LogPanelView::filter() const
{
    return m_filter->text();
}

void LogPanelView::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    recolour();
    rebuild();
}

void LogPanelView::recolour()
{
    const QColor secondary = ShadeStyle::secondaryText(m_dark);
    setLogTextColour(*m_count, QPalette::WindowText, secondary);
    setLogTextColour(*m_clear, QPalette::ButtonText, secondary);
    QColor band = secondary;
    band.setAlphaF(0.07f);
    setLogTextColour(*m_filterRow, QPalette::Window, band);
    QColor line = ShadeStyle::primaryText(m_dark);
    line.setAlphaF(0.1f);
    m_divider->setColor(line);
    setLogTextColour(*m_filter, QPalette::Text, ShadeStyle::primaryText(m_dark));
    setLogTextColour(*m_filter, QPalette::Base, Qt::transparent);
    setLogTextColour(*m_filter, QPalette::PlaceholderText, secondary);
    QColor faint = secondary;
    faint.setAlphaF(secondary.alphaF() * 0.6f);
    m_filterSymbol->setPixmap(SymbolIcons::icon(QStringLiteral("line.3.horizontal.decrease"), faint).pixmap(9, 9));
    m_filterClear->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), secondary));
}

void LogPanelView::rebuild()
{
    const QList<LogEntry> shown = LogViewText::filtered(m_store.entries(), m_filter->text());
    m_count->setText(LogViewText::countText(shown.size()));
    const QFont small = logMonospaced(LogViewText::symbolPixelSize);
    const QFont large = logMonospaced(LogViewText::messagePixelSize);
    QTextDocument* document = m_text->document();
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextCharFormat format;
    for (const LogEntry& entry : shown) {
        for (const LogViewText::Run& run : LogViewText::lineRuns(entry, m_dark)) {
            format.setFont(run.pixelSize == LogViewText::symbolPixelSize ? small : large);
            format.setForeground(run.color);
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
    m_text->moveCursor(QTextCursor::End);
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}
