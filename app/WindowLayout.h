// WindowLayout: where the Analyze page puts its panes, and how wide the source panes wrap.
#pragma once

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

// Wrap width of the source panes, in character cells.
inline constexpr int kSourceWrapCells = 80;

} // namespace qm::gui
