#pragma once

#include <Qt>

class QFrame;
class QWidget;

// The thin line between the Editor tab's columns and under the preview's
// header: the window text at low strength, as the form's own dividers.
QFrame* makeEditorDivider(Qt::Orientation orientation, QWidget* parent);
