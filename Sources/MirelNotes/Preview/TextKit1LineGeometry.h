#pragma once

#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include <QPointer>

class PreviewTextView;
class TextKit1PreviewView;

// The lines of the whole-text back end: one document holds the whole note,
// so every answer comes from its layout.
class TextKit1LineGeometry : public PreviewLineGeometry {
public:
    explicit TextKit1LineGeometry(TextKit1PreviewView& backend);

    QAbstractScrollArea* view() const override;
    QString text() const override;
    std::vector<Fragment> visibleFragments() const override;
    std::optional<double> lineMiddle(qsizetype offset) const override;
    int leftMargin() const override;
    void setLeftMargin(int width) override;
    void watchLayout(QObject* receiver, std::function<void()> moved) const override;

private:
    std::optional<TextRange> visibleCharacters() const;

    QPointer<TextKit1PreviewView> m_backend;
    QPointer<PreviewTextView> m_view;
};
