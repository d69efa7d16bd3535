// PaneSlots: the window's five panes and twenty delimiter boxes, and every number they go by.
#pragma once

#include <array>
#include <cstdint>

namespace qm::gui {

// A pane of the window.  The values are the window's active-pane numbers (0 none), which the
// settings and the key handling know the panes by.
enum class Pane : std::uint8_t {
    None = 0,
    SourceA = 1,
    SourceB = 2,
    SentenceA = 3,
    SentenceB = 4,
    Result = 5
};

// The side of the Analyze page a pane or delimiter box stands on.
enum class Side : std::uint8_t { A = 0, B = 1 };

// One pane: its control number (the n of "Editor<n>"), its side (Result has none), and its
// neighbours in the grid of the four Analyze panes (sources above, sentences below, A left).
struct PaneSlot {
    Pane pane;
    int editor;
    bool hasSide;
    Side side;
    Pane left, right, up, down;
};

// The sentence panes share one undo history; the undo groups (StepwiseFill::Options) of the
// commands that replace both of them, each replacement one step of it.
enum class PaneGroup : int { None = 0, AutoAlign = 1, Divide = 2 };

inline constexpr std::array<PaneSlot, 5> kPaneSlots{{
    {Pane::SourceA, 3, true, Side::A, Pane::None, Pane::SourceB, Pane::None, Pane::SentenceA},
    {Pane::SourceB, 4, true, Side::B, Pane::SourceA, Pane::None, Pane::None, Pane::SentenceB},
    {Pane::SentenceA, 1, true, Side::A, Pane::None, Pane::SentenceB, Pane::SourceA, Pane::None},
    {Pane::SentenceB, 2, true, Side::B, Pane::SentenceA, Pane::None, Pane::SourceB, Pane::None},
    {Pane::Result, 5, false, Side::A, Pane::None, Pane::None, Pane::None, Pane::None},
}};

// The slot of a pane; precondition: pane is not None.
constexpr const PaneSlot& SlotOf(Pane pane) noexcept {
    return kPaneSlots[std::size_t(pane) - 1];
}

// The pane with control number "Editor<editor>"; None for a number that names no pane.
constexpr Pane PaneOfEditor(int editor) noexcept {
    for (const PaneSlot& s : kPaneSlots)
        if (s.editor == editor) return s.pane;
    return Pane::None;
}

// The pane of an active-pane number; None outside 1..5.
constexpr Pane PaneOfNumber(int number) noexcept {
    return number >= 1 && number <= 5 ? Pane(number) : Pane::None;
}

constexpr Pane SourceOf(Side side) noexcept {
    return side == Side::A ? Pane::SourceA : Pane::SourceB;
}
constexpr Pane SentenceOf(Side side) noexcept {
    return side == Side::A ? Pane::SentenceA : Pane::SentenceB;
}

// Delimiter boxes per side, and the box number (the n of "Edit<n>") of the i-th delimiter of a
// side's list (i in 0..9): side A has boxes 1-5 and 11-15, side B 6-10 and 16-20.
inline constexpr int kDelimiterBoxes = 10;
constexpr int DelimiterBoxNumber(Side side, int i) noexcept {
    return (i < 5 ? 1 + i : 6 + i) + (side == Side::B ? 5 : 0);
}

} // namespace qm::gui
