// PaneCursor: a caret and selection in a pane's document, which follows the document's edits.
#include "editor/PaneCursor.h"

#include "editor/PaneDocument.h"

#include <algorithm>

namespace qm::gui {

PaneCursor::PaneCursor(PaneDocument* document, int position) : document_(document) {
    if (!document_) return;
    // Attaching lets the document move this cursor on edits and null its pointer when the document
    // is destroyed.
    document_->Attach(this);
    position_ = anchor_ = std::clamp(position, 0, document_->characterCount() - 1);
}

PaneCursor::PaneCursor(const PaneCursor& other)
    : document_(other.document_), position_(other.position_), anchor_(other.anchor_),
      keepOnInsert_(other.keepOnInsert_) {
    // The document keeps plain pointers to its cursors, so a copy must register itself or it would
    // miss edits and outlive the document with a dangling pointer.
    if (document_) document_->Attach(this);
}

PaneCursor& PaneCursor::operator=(const PaneCursor& other) {
    if (this == &other) return *this;
    // Within one document the cursor is already registered. A second entry would make Follow run
    // twice for each edit and leave a dead pointer behind, since Detach removes just one.
    if (document_ != other.document_) {
        if (document_) document_->Detach(this);
        document_ = other.document_;
        if (document_) document_->Attach(this);
    }
    position_ = other.position_;
    anchor_ = other.anchor_;
    keepOnInsert_ = other.keepOnInsert_;
    return *this;
}

PaneCursor::~PaneCursor() {
    if (document_) document_->Detach(this);
}

void PaneCursor::Follow(int from, int removed, int inserted) {
    const auto moved = [&](int p) {
        // With from 4, removed 3 and inserted 5: position 3 stays, 4 to 7 go to 9 (or to 4 when
        // keepOnInsert_ is set), and 10 becomes 12.
        if (p < from) return p;
        if (p <= from + removed) return keepOnInsert_ ? from : from + inserted;
        return p - removed + inserted;
    };
    position_ = moved(position_);
    anchor_ = moved(anchor_);
}

void PaneCursor::setPosition(int position, MoveMode mode) {
    if (!document_) return;
    position_ = std::clamp(position, 0, document_->characterCount() - 1);
    if (mode == MoveAnchor) anchor_ = position_;
}

bool PaneCursor::movePosition(MoveOperation op, MoveMode mode) {
    if (!document_) return false;
    const PaneDocument& doc = *document_;
    const int last = doc.characterCount() - 1;
    const int block = blockNumber();
    // Stays -1 when there is nowhere to go or the operation is not handled here, which returns
    // false. Start, End and the two moves within a line return true even if the position was
    // already there.
    int to = -1;
    switch (op) {
    case Start: to = 0; break;
    case End: to = last; break;
    case StartOfBlock: to = doc.blockPosition(block); break;
    // The length includes the break or end mark, so one less stops before it: a line at 10 holding
    // "abc" has length 4 and ends at 13.
    case EndOfBlock: to = doc.blockPosition(block) + doc.blockLength(block) - 1; break;
    case NextBlock:
        if (block + 1 < doc.blockCount()) to = doc.blockPosition(block + 1);
        break;
    case PreviousBlock:
        if (block > 0) to = doc.blockPosition(block - 1);
        break;
    case NextCharacter:
        // A surrogate pair is stepped over as a whole, so the caret does not land inside a
        // character. Looking one past the last character is harmless, as characterAt gives a null
        // character there.
        if (position_ < last)
            to = position_ + (doc.characterAt(position_).isHighSurrogate() &&
                                      doc.characterAt(position_ + 1).isLowSurrogate()
                                  ? 2
                                  : 1);
        break;
    case PreviousCharacter:
        // The test for 2 keeps the second lookup from asking for position -1.
        if (position_ > 0)
            to = position_ - (position_ >= 2 && doc.characterAt(position_ - 1).isLowSurrogate() &&
                                      doc.characterAt(position_ - 2).isHighSurrogate()
                                  ? 2
                                  : 1);
        break;
    default: break;
    }
    if (to < 0) return false;
    setPosition(to, mode);
    return true;
}

void PaneCursor::selectAll() {
    if (!document_) return;
    anchor_ = 0;
    position_ = document_->characterCount() - 1;
}

QString PaneCursor::selectedText() const {
    if (!document_ || !hasSelection()) return QString();
    return document_->textBetween(selectionStart(), selectionEnd());
}

int PaneCursor::blockNumber() const {
    return document_ ? document_->blockAt(position_) : 0;
}

int PaneCursor::positionInBlock() const {
    return document_ ? position_ - document_->blockPosition(blockNumber()) : 0;
}

void PaneCursor::insertText(QStringView text) {
    // Without a selection both ends are equal and this is a plain insertion. Edit moves every
    // cursor first and then puts this one after the new text, whatever its keepOnInsert_ says.
    if (document_) document_->Edit(selectionStart(), selectionEnd(), text, this);
}

void PaneCursor::insertText(const QString& text) {
    if (document_) document_->Edit(selectionStart(), selectionEnd(), text, this, true, &text);
}

void PaneCursor::removeSelectedText() {
    if (document_ && hasSelection()) document_->Edit(selectionStart(), selectionEnd(), {}, this);
}

void PaneCursor::beginEditBlock() {
    // Every begin or join needs its own endEditBlock: the document counts the depth and holds its
    // change notices back until the outermost block closes.
    if (document_) document_->BeginBlock(false);
}

void PaneCursor::joinPreviousEditBlock() {
    if (document_) document_->BeginBlock(true);
}

void PaneCursor::endEditBlock() {
    if (document_) document_->EndBlock();
}

} // namespace qm::gui
