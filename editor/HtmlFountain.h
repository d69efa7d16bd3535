// HtmlFountain: the colouring of the sentence panes and the result pane, drawn lazily.
#pragma once

#include "editor/LineChange.h"

#include <QObject>
#include <QStringView>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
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

// The colouring of a document, worked out only for the blocks that are about to be painted.
// A block is coloured when the pane paints it (Formats); an edit marks the blocks it
// touched for colouring again, and a change of many blocks (a whole new text) or one that
// moves a comment bracket marks them all at once, without visiting them.  The comment state
// at the start of a block is worked out from the nearest block before it whose state is
// known.  So replacing a text of 150,000 lines costs nothing here.
class HtmlFountain : public QObject {
public:
    // The text of a block, valid until the next call; a pane that keeps the text of its long
    // lines passes its own.
    using TextOf = std::function<QStringView(const QTextBlock&)>;
    explicit HtmlFountain(QTextDocument* document, TextOf textOf = {});
    ~HtmlFountain() override;

    // After an edit of the document: the comment states of the change's lines, and of the line
    // after them, are worked out again.
    void Change(const LineChange& change);

    // The colours of the block's text, worked out when first asked after a change.
    const QList<QTextLayout::FormatRange>& Formats(const QTextBlock& block);

private:
    struct BlockInfo;
    BlockInfo* Info(const QTextBlock& block) const;
    int StartState(const QTextBlock& block);
    void SetInfo(const QTextBlock& block, int endState, bool coloured);

    QTextDocument* document_;
    TextOf textOf_;
    QString scratch_; // the block text the default TextOf returns
    quint64 generation_ = 1;
};

} // namespace qm::gui
