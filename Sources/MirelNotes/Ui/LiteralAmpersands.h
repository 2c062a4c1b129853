#pragma once

#include <QString>

// Buttons, menu items, tabs and labels with a buddy take a single "&" for the
// mark of a keyboard mnemonic: "R&D" would show "RD" and "Blockquotes &
// callouts" an underlined space. Given to such a widget, this text shows as
// written. Texts that are not ours (plug-in labels, note and folder names) and
// our own labels that hold an "&" go through it.
QString literalAmpersands(QString text);
