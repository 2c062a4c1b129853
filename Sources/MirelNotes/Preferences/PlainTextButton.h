#pragma once

#include "PreferencesStyle.h"

#include <QAbstractButton>

// A borderless button that is only its title, in a given font and tone.
class PlainTextButton : public QAbstractButton {
    Q_OBJECT

public:
    PlainTextButton(const QString& title, const QFont& font, PreferencesStyle::Tone tone, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreferencesStyle::Tone m_tone;
};
