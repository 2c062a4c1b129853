/*
 * Shows three labels in a row and fills them from one Values struct. The constructor builds the
 * labels, then runs setDim and setValues once, so the bar has colours and text before its owner
 * supplies either. The static text functions do the formatting and need no widget.
 */
#include "NavigatorStatusBar.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString navigatorCounted(qint64 count, const QString& unit)
{
    // Only exactly 1 is singular, and the unit must be a word that takes a plain "s".
    return QString::number(count) + u' ' + unit + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

NavigatorStatusBar::NavigatorStatusBar(QWidget* parent)
    : QWidget(parent)
    , m_lines(makeLabel(QStringLiteral("navigatorLineCount")))
    , m_timing(makeLabel(QStringLiteral("navigatorTimings")))
    , m_results(makeLabel(QStringLiteral("navigatorResultCount")))
{
    setObjectName(QStringLiteral("navigatorStatusBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(16);
    row->addWidget(m_lines);
    row->addWidget(m_timing);
    row->addStretch(1);
    row->addWidget(m_results);
    setDim(Qt::gray);
    setValues({});
}

// Runs from the constructor's initialiser list, so it may use the QWidget base but none of the
// label members.
QLabel* NavigatorStatusBar::makeLabel(const QString& name)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setFont(ShadeStyle::font(10));
    return label;
}

QString NavigatorStatusBar::lineText(qint64 count)
{
    return navigatorCounted(count, QStringLiteral("line"));
}

QString NavigatorStatusBar::timingText(double wallMs, double renderMs)
{
    return QString::asprintf("%.0fms wall / %.0fms render", wallMs, renderMs);
}

QString NavigatorStatusBar::resultsText(qint64 count)
{
    return navigatorCounted(count, QStringLiteral("result"));
}

void NavigatorStatusBar::setValues(const Values& values)
{
    m_lines->setVisible(values.lineCount.has_value());
    m_lines->setText(values.lineCount ? lineText(*values.lineCount) : QString());
    // Both times are needed: with only one known, the label is hidden and its text emptied.
    const bool timed = values.wallMs && values.renderMs;
    m_timing->setVisible(timed);
    m_timing->setText(timed ? timingText(*values.wallMs, *values.renderMs) : QString());
    m_results->setText(resultsText(values.results));
}

void NavigatorStatusBar::setDim(const QColor& dim)
{
    QColor faint = dim;
    // The alpha is replaced, not multiplied. The ARGB form of the name carries it into the style
    // sheet: Qt::gray gives #99a0a0a4.
    faint.setAlphaF(0.6f);
    const QString solid = QStringLiteral("color: %1;").arg(dim.name(QColor::HexArgb));
    m_lines->setStyleSheet(solid);
    m_results->setStyleSheet(solid);
    m_timing->setStyleSheet(QStringLiteral("color: %1;").arg(faint.name(QColor::HexArgb)));
}
