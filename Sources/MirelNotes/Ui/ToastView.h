#pragma once

#include "MirelNotes/Ui/AppState.h"

#include <QStringList>
#include <QWidget>

class QTextLayout;

// The toast capsule: a symbol (a green check, or an orange warning sign for
// a failure) beside the message, shown verbatim; a long message wraps at a
// capped width. A translucent rounded card with a hairline edge and a drop
// shadow. It paints its content itself at its own opacity: Qt draws nothing
// of a widget whose graphics effect (the shadow) sits inside another
// widget's effect, so the fade cannot be a second effect around it.
class ToastView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    explicit ToastView(const QString& message, ToastKind kind = ToastKind::success, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    ToastKind kind() const { return m_kind; }
    QString symbolName() const;
    void present(const QString& message, ToastKind kind, bool dark);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    QSize sizeHint() const override;
    // The message's lines as drawn: broken at spaces, and inside a word only
    // where the word alone is wider than a line.
    QStringList shownLines() const;

    // The widest the message may grow before it wraps.
    static constexpr int maximumMessageWidth = 360;
    // What the capsule shows of a message: verbatim up to a few lines and
    // characters, then cut with "…", so a notice of any length stays a toast.
    static QString shownText(const QString& message);
    static constexpr qsizetype maximumCharacters = 600;
    static constexpr qsizetype maximumLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect messageRect() const;
    // Lays the message out in lines at most `width` wide.
    void layOut(QTextLayout& layout, int width) const;

    QString m_message;
    ToastKind m_kind;
    bool m_dark = true;
    double m_opacity = 1.0;
};
