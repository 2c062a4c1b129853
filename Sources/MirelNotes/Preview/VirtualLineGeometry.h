#pragma once

#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include <QPointer>

class PreviewTextView;
class VirtualTextPreviewView;

// The lines of the virtual back end: only the loaded window of lines is laid
// out, in a text view placed inside a tall document view. Its lines answer
// in the note's offsets (the window's start added); a line outside the
// window stands where the estimated line height puts it, and centring on it
// is the view's own: it loads and places the line's window first.
class VirtualLineGeometry : public PreviewLineGeometry {
public:
    explicit VirtualLineGeometry(VirtualTextPreviewView& backend);

    QAbstractScrollArea* view() const override;
    QString text() const override;
    std::vector<Fragment> visibleFragments() const override;
    std::optional<double> lineMiddle(qsizetype offset) const override;
    void centreOnOffset(qsizetype offset) override;
    int leftMargin() const override;
    void setLeftMargin(int width) override;
    void watchLayout(QObject* receiver, std::function<void()> moved) const override;

private:
    // Where the window's document starts, in the scroll area's document
    // coordinates.
    double windowTop() const;
    // The offset inside the window's text, when the window holds it.
    std::optional<qsizetype> inWindow(qsizetype offset) const;

    QPointer<VirtualTextPreviewView> m_backend;
};
