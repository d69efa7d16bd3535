// WindowSnapshot: what a project keeps of the window, taken quickly and made a project anywhere.
#include "WindowSnapshot.h"

#include "PaneText.h"
#include "ReviewMarks.h"
#include "align/Parallel.h"
#include "textio/LineBreak.h"
#include "textio/LineList.h"

#include <algorithm>

namespace qm::gui {

// Turns a snapshot of the window into a project, and a project's rows back into line marks for the
// panes. ProjectOf reads nothing but the snapshot, so it needs no widget.
qm::AlignProject ProjectOf(const WindowSnapshot& s) {
    qm::AlignProject project;
    // The two sides' texts are converted at once, one side a thread.
    qm::RunTasks(2, [&](std::size_t side) {
        const WindowSnapshot::Source& from = s.sources[side];
        qm::ProjectSource& source = project.sources[side];
        source.fileName = FileSystemName(from.fileName);
        source.encoding = from.encoding;
        source.lineBreak = from.lineBreak;
        // Lines are joined with CR LF whatever the source file used; its own line break is kept
        // beside the text.
        const std::string_view crLf = qm::BytesOf(qm::LineBreak::CrLf);
        source.text = ToCoreJoined(from.lines, crLf);
        project.panes[side].SetText(ToCoreJoined(s.panes[side], crLf));
        project.delimiters[side] = s.delimiters[side];
        project.languageItems[side] = s.languageItems[side];
    });
    project.combine = s.combine;
    project.combine.stamp = {};
    // Must follow the tasks, since the row count depends on the texts they set.
    project.rows = ReviewMarks::RowsOf(s.marks[0], s.marks[1], project.RowCount());
    // A caret below the text is pulled back: row 14 in a pane of 10 becomes 10, one past the last
    // index.
    for (std::size_t side = 0; side < 2; ++side)
        project.caretRows[side] = std::min(s.caretRows[side], project.panes[side].Count());
    return project;
}

std::array<std::vector<int>, 2> PaneMarksOf(const qm::AlignProject& project) {
    std::array<std::vector<int>, 2> marks;
    for (std::size_t side = 0; side < 2; ++side) {
        // A side with 7 lines in a project of 10 rows gets 7 marks.
        const std::size_t lines = std::min(project.panes[side].Count(), project.rows.size());
        marks[side].reserve(lines);
        for (std::size_t row = 0; row < lines; ++row)
            marks[side].push_back(ReviewMarks::MarkOf(project.rows[row]));
    }
    return marks;
}

} // namespace qm::gui
