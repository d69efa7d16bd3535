// PaneGeometry: the arithmetic behind pane scrolling, caret cells and the window's resize layout.
#pragma once

#include "textio/Cp932Char.h"

#include <string_view>

namespace qm::gui {

// Where the Analyze page puts its pane panels for a given page-control width.
struct ResizeLayout {
    int half;             // page-control width / 2, rounded toward zero
    int paneWidth;        // width of Panel4 .. Panel7
    int rightPaneLeft;    // left edge of Panel5 and Panel7
    int label4Left;       // left edge of Label4
    int speedButton2Left; // left edge of SpeedButton2
};

constexpr ResizeLayout ComputeResizeLayout(int pageControlWidth) noexcept {
    const int half = pageControlWidth / 2;
    return {half, half - 12, half + 2, half + 20, half - 8};
}

// The first row (or column) to show after bringing `caret` into view: unchanged while the caret
// lies within [first, first + shown); otherwise the caret minus a third of what is shown, never
// before 0.
constexpr int OneThirdFirst(int caret, int first, int shown) noexcept {
    if (shown < 1) shown = 1;
    if (caret >= first && caret < first + shown) return first;
    const int f = caret - shown / 3;
    return f < 0 ? 0 : f;
}

// Digits of the line-number bar; numbers are shown with leading zeros.
inline constexpr int kLineNumberDigits = 5;
// Tab width in cells.
inline constexpr int kTabCells = qm::kCp932TabCells;
// Wrap width of the source panes, in cells (bytes of code page 932).
inline constexpr int kSourceWrapCells = 80;

} // namespace qm::gui
