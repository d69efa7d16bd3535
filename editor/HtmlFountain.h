// HtmlFountain: the colouring of the sentence panes and the result pane, drawn lazily.
#pragma once

#include "editor/LineChange.h"

#include <QStringView>
#include <QTextLayout>
#include <unordered_map>
#include <vector>

namespace qm::gui {

class PaneDocument;

enum class FountainKind { Reserved, Comment, Tag, String, Link };

struct FountainSpan {
    int start;
    int length;
    FountainKind kind;
};

// Block states: inside an unfinished "<!--" comment or not.
inline constexpr int kFountainNormal = 0;
inline constexpr int kFountainInComment = 1;

// The state at the end of a line that starts in `state`.  Cheap: looks at comment brackets only.
int FountainEndState(QStringView line, int state);

// The coloured spans of a line that starts in `state`, in order; returns the end state, which
// always equals FountainEndState(line, state).
int ScanFountainLine(QStringView line, int state, std::vector<FountainSpan>& spans);

// The colouring of a document, worked out only for the lines that are about to be painted.
// A line is coloured when the pane paints it (Formats); an edit marks the lines it touched
// for colouring again, and a change of many lines (a whole new text) or one that moves a
// comment bracket marks them all at once, without visiting them.  The comment state at the
// start of a line is worked out from the nearest line before it whose state is known.  So
// replacing a text of 150,000 lines costs nothing here but a small record per line.
class HtmlFountain {
public:
    // The colouring of document's lines, which must outlive it; it follows the document by
    // Change.
    explicit HtmlFountain(const PaneDocument& document);

    // After an edit of the document: the comment states of the change's lines, and of the line
    // after them, are worked out again.
    void Change(const LineChange& change);

    // The colours of a line's text, worked out when first asked after a change; valid until
    // the next change.
    const QList<QTextLayout::FormatRange>& Formats(int block);

private:
    // What the fountain knows of a line: its end state, valid while `generation` is the
    // fountain's.
    struct LineInfo {
        quint64 generation = 0;
        int endState = kFountainNormal;
    };
    bool Known(int block) const;
    int StartState(int block);
    void SetState(int block, int endState);

    const PaneDocument& document_;
    std::vector<LineInfo> info_;                                       // one a line of the document
    std::unordered_map<int, QList<QTextLayout::FormatRange>> formats_; // of the lines coloured
    quint64 generation_ = 1;
};

} // namespace qm::gui
