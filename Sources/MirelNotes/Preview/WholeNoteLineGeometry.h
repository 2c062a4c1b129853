#pragma once

#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include <QPointer>

class PreviewTextView;
class WholeNotePreviewView;

// The lines of the whole-text back end: one document holds the whole note,
// so every answer comes from its layout.
class WholeNoteLineGeometry : public PreviewLineGeometry {
public:
    explicit WholeNoteLineGeometry(WholeNotePreviewView& backend);

    QAbstractScrollArea* view() const override;
    QString text() const override;
    std::vector<Fragment> visibleFragments() const override;
    std::optional<double> lineMiddle(qsizetype offset) const override;
    int leftMargin() const override;
    void setLeftMargin(int width) override;
    void watchLayout(QObject* receiver, std::function<void()> moved) const override;

private:
    std::optional<TextRange> visibleCharacters() const;

    QPointer<WholeNotePreviewView> m_backend;
    QPointer<PreviewTextView> m_view;
};
