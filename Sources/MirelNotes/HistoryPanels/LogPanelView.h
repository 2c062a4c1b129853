#pragma once

#include "MirelNotesCore/Platform/LogEntry.h"

#include <QWidget>

class Hairline;
class LogStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

// The log tab of the navigator's right sidebar: the in-memory log as coloured
// monospaced lines in a read-only text view, with an entry count, a filter
// and a Clear button that empties the shared store for every viewer. The
// whole text is rebuilt, and scrolled to its end, on every change of the
// store, the filter or the colour scheme.
class LogPanelView : public QWidget {
    Q_OBJECT

public:
    explicit LogPanelView(LogStore& store, bool dark, QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    QString filter() const;

    QLabel& countLabel() const { return *m_count; }
    QPushButton& clearButton() const { return *m_clear; }
    QLineEdit& filterField() const { return *m_filter; }
    QToolButton& filterClearButton() const { return *m_filterClear; }
    QPlainTextEdit& textView() const { return *m_text; }

private:
    void rebuild();
    void recolour();

    LogStore& m_store;
    bool m_dark;
    QLabel* m_count;
    QPushButton* m_clear;
    QLabel* m_filterSymbol;
    QLineEdit* m_filter;
    QToolButton* m_filterClear;
    QWidget* m_filterRow;
    Hairline* m_divider;
    QPlainTextEdit* m_text;
};
