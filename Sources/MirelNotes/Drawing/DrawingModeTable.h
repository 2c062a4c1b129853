#pragma once

// Which decorations an editor draws in each of its three modes. Pure: the
// view asks once per paint and every pass follows the answer.
namespace DrawingModeTable {

enum class DrawingMode { edit, readOnly, raw };
enum class GutterStripes { none, diagonal, horizontal };

// A setting that exists once per mode (line numbers, whitespace marks).
struct PerMode {
    bool raw = false;
    bool edit = false;
    bool readOnly = false;
};

struct Elements {
    bool backgrounds = false;   // callout, code-block and inline-code fills under the text
    GutterStripes stripes = GutterStripes::none;
    bool lineNumbers = false;
    bool caretBar = false;
    bool whitespace = false;
    bool overlays = false;      // rules, checkboxes, bullets, tables, images, emoji, icons, labels
};

// Raw wins over read-only: a read-only view showing the source is raw.
DrawingMode mode(bool raw, bool readOnly);

// The per-mode flags follow the mode (raw first); the stripes follow
// read-only first, so a read-only view never shows stripes, raw or not.
Elements elements(bool raw, bool readOnly, PerMode lineNumbers, PerMode whitespace);

bool flagFor(DrawingMode mode, PerMode flags);

} // namespace DrawingModeTable
