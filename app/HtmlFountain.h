// HtmlFountain: the colouring of the sentence panes and the result pane, drawn lazily.
#pragma once

#include <QSyntaxHighlighter>
#include <QStringView>
#include <vector>

namespace qm::gui {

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

// A QSyntaxHighlighter that, when the document changes, only carries the comment state from
// block to block; the owning pane asks for the full colouring of the blocks it is about to
// paint (HighlightIfPending).  So replacing a text of 150,000 lines costs a light pass, not
// the colouring of every line.
class HtmlFountain : public QSyntaxHighlighter {
public:
    explicit HtmlFountain(QTextDocument* document);

    // Colours the block unless it already is.
    void HighlightIfPending(const QTextBlock& block);

protected:
    void highlightBlock(const QString& text) override;

private:
    bool full_ = false;
};

} // namespace qm::gui
