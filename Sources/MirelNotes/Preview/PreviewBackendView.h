#pragma once

#include "MirelNotes/Preview/PreviewProps.h"

#include <QWidget>

class QAbstractScrollArea;

// A read-only preview back end as the router holds it. The constructor builds
// the views (no text yet); setProps brings them up to the owner's values and
// is called again whenever those change.
class PreviewBackendView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setProps(const PreviewProps& props) = 0;
    // The scroll area an owner scrolls the preview through.
    virtual QAbstractScrollArea* scrollArea() const = 0;
};
