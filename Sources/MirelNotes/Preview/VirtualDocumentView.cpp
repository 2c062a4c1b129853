#include "MirelNotes/Preview/VirtualDocumentView.h"

VirtualDocumentView::VirtualDocumentView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}
