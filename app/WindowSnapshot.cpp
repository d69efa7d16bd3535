// WindowSnapshot: what a project keeps of the window, taken quickly and made a project anywhere.
#include "WindowSnapshot.h"

#include "PaneText.h"
#include "ReviewMarks.h"
#include "align/Parallel.h"

#include <algorithm>

namespace qm::gui {

namespace {

QString Joined(const std::vector<QString>& lines) {
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 1;
    QString text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += lines[i];
    }
    return text;
}

} // namespace

qm::AlignProject ProjectOf(const WindowSnapshot& s) {
    qm::AlignProject project;
    // The two sides' texts are converted at once, one side a thread.
    qm::RunTasks(2, [&](std::size_t side) {
        const WindowSnapshot::Source& from = s.sources[side];
        qm::ProjectSource& source = project.sources[side];
        source.fileName = FileSystemName(from.fileName);
        source.encoding = from.encoding;
        source.lineBreak = from.lineBreak;
        source.text = ToCoreCrLf(Joined(from.lines));
        project.panes[side] = PaneLines(Joined(s.panes[side]));
        project.delimiters[side] = s.delimiters[side];
        project.languageItems[side] = s.languageItems[side];
    });
    project.combine = s.combine;
    project.combine.stamp = {};
    project.rows = ReviewMarks::RowsOf(s.marks[0], s.marks[1], project.RowCount());
    for (std::size_t side = 0; side < 2; ++side)
        project.caretRows[side] = std::min(s.caretRows[side], project.panes[side].Count());
    return project;
}

std::array<std::vector<int>, 2> PaneMarksOf(const qm::AlignProject& project) {
    std::array<std::vector<int>, 2> marks;
    for (std::size_t side = 0; side < 2; ++side) {
        const std::size_t lines = std::min(project.panes[side].Count(), project.rows.size());
        marks[side].reserve(lines);
        for (std::size_t row = 0; row < lines; ++row)
            marks[side].push_back(ReviewMarks::MarkOf(project.rows[row]));
    }
    return marks;
}

} // namespace qm::gui
