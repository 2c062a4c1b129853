#pragma once

#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include <QPointer>

class VisiblePartTextView;
class VisiblePartPreviewView;

// The lines of the newer back end: one layout per paragraph, built on
// demand. Paragraphs above the one asked for keep estimated heights until
// they are laid out, so a centred line is measured again once the view has
// laid out its new surroundings.
class VisiblePartLineGeometry : public PreviewLineGeometry {
public:
    explicit VisiblePartLineGeometry(VisiblePartPreviewView& backend);

    QAbstractScrollArea* view() const override;
    QString text() const override;
    std::vector<Fragment> visibleFragments() const override;
    std::optional<double> lineMiddle(qsizetype offset) const override;
    void centreOnOffset(qsizetype offset) override;
    int leftMargin() const override;
    void setLeftMargin(int width) override;
    void watchLayout(QObject* receiver, std::function<void()> moved) const override;

private:
    QPointer<VisiblePartTextView> m_view;
};
