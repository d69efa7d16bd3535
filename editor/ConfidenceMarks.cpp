// ConfidenceMarks: the aligner's confidence in each line of a sentence pane, as marks.
#include "editor/ConfidenceMarks.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace qm::gui {

ConfidenceClass ClassOf(double confidence) {
    if (confidence >= kSureFrom) return ConfidenceClass::Sure;
    if (confidence >= kCheckFrom) return ConfidenceClass::Check;
    return ConfidenceClass::Doubtful;
}

void PaintConfidenceMark(QPainter& p, const QRectF& box, ConfidenceClass c) {
    // Okabe and Ito's palette for colour-blind readers.
    static const QColor kSure(0, 114, 178), kCheck(230, 159, 0), kDoubtful(213, 94, 0);
    const double side = std::max(4.0, std::min(box.width(), box.height()) - 2);
    const QPointF m = box.center();
    const double r = side / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (c) {
    case ConfidenceClass::None: break;
    case ConfidenceClass::Sure:
        p.setBrush(kSure);
        p.drawEllipse(m, r * 0.55, r * 0.55);
        break;
    case ConfidenceClass::Check:
        p.setBrush(kCheck);
        p.drawPolygon(QPolygonF{{m.x(), m.y() - r * 0.8},
                                {m.x() + r * 0.85, m.y() + r * 0.7},
                                {m.x() - r * 0.85, m.y() + r * 0.7}});
        break;
    case ConfidenceClass::Doubtful:
        p.setBrush(kDoubtful);
        p.drawPolygon(QPolygonF{
            {m.x(), m.y() - r}, {m.x() + r, m.y()}, {m.x(), m.y() + r}, {m.x() - r, m.y()}});
        break;
    }
    p.restore();
}

ConfidenceMarks::ConfidenceMarks(QTextDocument* document) : QObject(document), document_(document) {
    connect(document, &QTextDocument::contentsChange, this, &ConfidenceMarks::ContentsChange);
}

std::size_t ConfidenceMarks::HashOfRow(int row) const {
    return qHash(document_->findBlockByNumber(row).text());
}

void ConfidenceMarks::Set(const std::vector<double>& confidence) {
    const int blocks = document_->blockCount();
    marks_.assign(std::size_t(blocks), Mark{});
    QTextBlock block = document_->firstBlock();
    for (std::size_t row = 0; row < confidence.size() && block.isValid(); ++row) {
        marks_[row] = {ClassOf(confidence[row]), qHash(block.text())};
        block = block.next();
    }
    emit changed();
}

void ConfidenceMarks::Clear() {
    if (marks_.empty()) return;
    marks_.clear();
    emit changed();
}

ConfidenceClass ConfidenceMarks::At(int row) const {
    if (row < 0 || std::size_t(row) >= marks_.size()) return ConfidenceClass::None;
    return marks_[std::size_t(row)].cls;
}

int ConfidenceMarks::CountOf(ConfidenceClass c) const {
    return int(
        std::count_if(marks_.begin(), marks_.end(), [c](const Mark& m) { return m.cls == c; }));
}

void ConfidenceMarks::ContentsChange(int from, int, int added) {
    if (marks_.empty()) return;
    // The change turned old lines [row, row + oldSpan] into new lines [row, row + newSpan];
    // the lines after it moved by the difference in the document's line count.
    const QTextBlock first = document_->findBlock(from);
    QTextBlock last = document_->findBlock(from + added);
    if (!last.isValid()) last = document_->lastBlock();
    const int row = first.blockNumber();
    const int newSpan = last.blockNumber() - row;
    const int oldCount = int(marks_.size());
    const int newCount = document_->blockCount();
    const int oldSpan = newSpan - (newCount - oldCount);
    if (!first.isValid() || oldSpan < 0 || row + oldSpan >= oldCount ||
        (row == 0 && oldSpan == oldCount - 1 && newSpan == newCount - 1 && oldSpan + newSpan > 0)) {
        Clear(); // a whole new text, or a change the marks cannot follow
        return;
    }
    // A line of the span keeps its mark when its text is the same as before: the first new
    // line compared with the first old one, the last new line with the last old one (so a line
    // break put before a line, or a line deleted before another, leaves that line its mark).
    const Mark oldFirst = marks_[std::size_t(row)];
    const Mark oldLast = marks_[std::size_t(row + oldSpan)];
    std::vector<Mark> span(std::size_t(newSpan + 1));
    bool firstKept = false;
    if (oldFirst.cls != ConfidenceClass::None && HashOfRow(row) == oldFirst.textHash) {
        span.front() = oldFirst;
        firstKept = true;
    }
    const bool lastIsOtherLine = oldSpan > 0 && newSpan > 0;
    if ((newSpan > 0 || oldSpan > 0) && (!firstKept || lastIsOtherLine) &&
        oldLast.cls != ConfidenceClass::None && HashOfRow(row + newSpan) == oldLast.textHash)
        span.back() = oldLast;
    const bool same =
        oldSpan == newSpan && std::equal(span.begin(), span.end(), marks_.begin() + row,
                                         [](const Mark& a, const Mark& b) {
                                             return a.cls == b.cls && a.textHash == b.textHash;
                                         });
    marks_.erase(marks_.begin() + row, marks_.begin() + row + oldSpan + 1);
    marks_.insert(marks_.begin() + row, span.begin(), span.end());
    if (!same) emit changed();
}

} // namespace qm::gui
