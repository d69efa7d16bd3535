// PaneDocument: a pane's text document and undo history, whose edits it tells as line changes.
#include "editor/PaneDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <numeric>

namespace qm::gui {

namespace {

// The document's own layout does nothing: the pane lays out the rows it shows itself, so no
// block is ever shaped as a whole.
class NoDocumentLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

std::vector<int> LengthsOf(const QTextDocument& doc, int first, int count) {
    std::vector<int> out;
    out.reserve(std::size_t(count));
    QTextBlock b = doc.findBlockByNumber(first);
    for (int i = 0; i < count && b.isValid(); ++i, b = b.next()) out.push_back(b.length());
    return out;
}

} // namespace

PaneDocument::PaneDocument(QObject* parent) : QObject(parent), doc_(new QTextDocument(this)) {
    doc_->setDocumentLayout(new NoDocumentLayout(doc_));
    doc_->setUndoRedoEnabled(true);
    lengths_ = LengthsOf(*doc_, 0, doc_->blockCount());
    connect(doc_, &QTextDocument::contentsChange, this, &PaneDocument::ContentsChange);
}

void PaneDocument::ContentsChange(int from, int removed, int added) {
    const LineChange change = Translate(*doc_, lengths_, from, removed, added);
    if (OnLinesChanged) OnLinesChanged(change);
}

LineChange PaneDocument::Translate(const QTextDocument& doc, std::vector<int>& lengths, int from,
                                   int removed, int added) {
    const int oldCount = int(lengths.size());
    const int newCount = doc.blockCount();
    const QTextBlock firstBlock = doc.findBlock(from);
    QTextBlock lastBlock = doc.findBlock(from + added);
    if (!lastBlock.isValid()) lastBlock = doc.lastBlock();
    const int first = firstBlock.blockNumber();
    const int newSpan = lastBlock.blockNumber() - first; // line breaks in the new text
    const int oldSpan = newSpan - (newCount - oldCount); // and in the text it replaced
    LineChange change{0, oldCount, newCount}; // every line, unless the change is followed
    const bool followed = firstBlock.isValid() && oldSpan >= 0 && first + oldSpan < oldCount &&
                          !(first == 0 && oldSpan == oldCount - 1 && newSpan == newCount - 1 &&
                            oldSpan + newSpan > 0);
    if (followed) {
        // Whole lines in and out: the change starts and ends at line starts on both sides.
        const auto old = lengths.begin() + first;
        const bool whole = from == firstBlock.position() &&
                           removed == std::accumulate(old, old + oldSpan, 0) &&
                           from + added == lastBlock.position();
        change = whole ? LineChange{first, oldSpan, newSpan}
                       : LineChange{first, oldSpan + 1, newSpan + 1};
    }
    const auto at = lengths.begin() + change.first;
    lengths.erase(at, at + change.removed);
    const std::vector<int> now = LengthsOf(doc, change.first, change.inserted);
    lengths.insert(lengths.begin() + change.first, now.begin(), now.end());
    return change;
}

} // namespace qm::gui
