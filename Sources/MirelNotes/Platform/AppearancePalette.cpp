/*
 * Makes the dark palette from a table of fixed colours and takes the light one from the
 * application's current style. Asking for dark walks the table once and writes each role into the
 * three colour groups, while asking for light leaves the table unread. Nothing is cached, so a
 * palette fetched earlier does not follow a later change of style.
 */
#include "AppearancePalette.h"

#include <QApplication>
#include <QStyle>

namespace {

// Colours are 0xAARRGGBB: 0xff2f65ca is opaque with red 0x2f, green 0x65 and blue 0xca.
struct RoleColor {
    QPalette::ColorRole role;
    QRgb active;
    QRgb disabled;
};

// Greys that keep text at about 85 % white on the dark backgrounds, with the
// selection in a saturated blue that reads against both.
constexpr RoleColor darkRoles[] = {
    {QPalette::Window, 0xff323232, 0xff323232},
    {QPalette::WindowText, 0xffdfdfdf, 0xff7a7a7a},
    {QPalette::Base, 0xff1e1e1e, 0xff262626},
    {QPalette::AlternateBase, 0xff2a2a2a, 0xff2a2a2a},
    {QPalette::Text, 0xffdfdfdf, 0xff7a7a7a},
    {QPalette::PlaceholderText, 0xff8a8a8a, 0xff5f5f5f},
    {QPalette::Button, 0xff3c3c3c, 0xff343434},
    {QPalette::ButtonText, 0xffdfdfdf, 0xff7a7a7a},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::Light, 0xff505050, 0xff505050},
    {QPalette::Midlight, 0xff444444, 0xff444444},
    {QPalette::Mid, 0xff2c2c2c, 0xff2c2c2c},
    {QPalette::Dark, 0xff1a1a1a, 0xff1a1a1a},
    {QPalette::Shadow, 0xff000000, 0xff000000},
    {QPalette::Highlight, 0xff2f65ca, 0xff3a3a3a},
    {QPalette::HighlightedText, 0xffffffff, 0xff9a9a9a},
    {QPalette::Link, 0xff419cff, 0xff5a7ea6},
    {QPalette::LinkVisited, 0xffa07cff, 0xff7a6aa6},
    {QPalette::ToolTipBase, 0xff2b2b2b, 0xff2b2b2b},
    {QPalette::ToolTipText, 0xffdfdfdf, 0xffdfdfdf},
};

QPalette darkPalette()
{
    // A role missing from the table keeps what a default-constructed QPalette gives it.
    QPalette palette;
    for (const RoleColor& entry : darkRoles) {
        palette.setColor(QPalette::Active, entry.role, QColor::fromRgba(entry.active));
        // Inactive repeats the active colour, so the selection does not fade when the window loses
        // focus.
        palette.setColor(QPalette::Inactive, entry.role, QColor::fromRgba(entry.active));
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

} // namespace

QPalette appearancePalette(bool dark)
{
    return dark ? darkPalette() : QApplication::style()->standardPalette();
}
