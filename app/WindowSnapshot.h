// WindowSnapshot: what a project keeps of the window, taken quickly and made a project anywhere.
#pragma once

#include "project/AlignProject.h"

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qm::gui {

// The window's state as a project holds it, with the panes' lines as the panes hold them
// (copies sharing their characters), so that taking it costs the window a step a line and no
// conversion; ProjectOf does the conversions, on any thread.  Index 0 is side A, 1 side B.
struct WindowSnapshot {
    struct Source {
        QString fileName; // empty: typed or pasted
        std::optional<qm::KanjiCode> encoding;
        std::optional<qm::LineBreak> lineBreak;
        std::vector<QString> lines; // the source pane's lines
    };
    std::array<Source, 2> sources;
    std::array<std::vector<QString>, 2> panes; // the sentence panes' lines
    std::array<std::vector<int>, 2> marks;     // each sentence pane line's mark (ReviewMarks)
    std::array<std::size_t, 2> caretRows{};
    std::array<qm::DelimiterList, 2> delimiters;
    qm::CombineOptions combine;
    std::array<std::vector<std::string>, 2> languageItems;
};

// The project of a snapshot: texts in the program's UTF-8 (source texts with CR LF breaks, as a
// source file is read), a row for each line of the longer sentence pane with the review its
// lines' marks give.
qm::AlignProject ProjectOf(const WindowSnapshot& snapshot);

// The marks each sentence pane's lines get from a project's rows (a line past the rows: -1).
std::array<std::vector<int>, 2> PaneMarksOf(const qm::AlignProject& project);

} // namespace qm::gui
