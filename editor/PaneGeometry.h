// PaneGeometry: the arithmetic behind pane scrolling and the line-number bar.
#pragma once

namespace qm::gui {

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

} // namespace qm::gui
