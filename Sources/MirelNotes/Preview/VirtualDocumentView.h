#pragma once

#include <QWidget>

// The virtual preview's tall document view: as high as the whole note is
// estimated to be, so the scroll bar spans it, and drawing nothing itself.
// Its only child is the text view holding the current window of lines.
class VirtualDocumentView : public QWidget {
    Q_OBJECT

public:
    explicit VirtualDocumentView(QWidget* parent = nullptr);
};
