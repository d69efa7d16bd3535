// TQuillmesh: DIVIDING, the alignment commands, synchronisation, read-outs and the wheel.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "PaneText.h"
#include "editor/LfText.h"
#include "editor/TEditor.h"
#include "textio/LineList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <utility>

namespace qm::gui {

namespace {

// Source texts of up to this many characters together are divided at once: that takes a few
// milliseconds.  Bigger ones are divided on a worker thread.
constexpr qsizetype kDivideAtOnce = 1'000'000;

} // namespace

qm::DelimiterList TQuillmesh::Delimiters(Side side) const {
    qm::DelimiterList list;
    for (int i = 0; i < kDelimiterBoxes; ++i)
        list[std::size_t(i)] = ToCore(edits_[DelimiterBoxNumber(side, i)]->text());
    return list;
}

void TQuillmesh::ButtonDivideClick() {
    if (Dividing()) return;
    std::array<DivideJob::Source, 2> sources;
    qsizetype size = 0;
    for (Side side : {Side::A, Side::B}) {
        TEditor& pane = *PaneOf(SourceOf(side));
        pane.CompleteFill();
        sources[std::size_t(side)] = {pane.document()->toPlainText(), Delimiters(side)};
        size += sources[std::size_t(side)].text.size();
    }
    // Disabling the button that has the focus moves the focus on; it goes back where it was.
    divideFocus_ = QApplication::focusWidget();
    buttonDivide_->setEnabled(false);
    divideFocusMovedTo_ = QApplication::focusWidget();
    if (size > kDivideAtOnce) {
        divideJob_ = std::make_unique<DivideJob>(std::move(sources), cbPara_->isChecked());
        connect(divideJob_.get(), &DivideJob::finished, this, &TQuillmesh::DivideFinished);
        LockSentencePanes();
        statusBar()->showMessage(QStringLiteral("DIVIDING: dividing the source panes..."));
        return;
    }
    Guarded([&] {
        // Each side is divided as a whole and its pane replaced in one step of its undo history.
        std::array<QString, 2> divided;
        for (Side side : {Side::A, Side::B}) {
            divided[std::size_t(side)] =
                DivideJob::Divided(std::move(sources[std::size_t(side)]), cbPara_->isChecked());
        }
        for (Side side : {Side::A, Side::B}) ShowDivided(side, divided[std::size_t(side)]);
    });
    DivideFinished();
}

void TQuillmesh::DivideFinished() {
    buttonDivide_->setEnabled(true);
    // Unless the user has put the focus elsewhere meanwhile.
    if (divideFocus_ && QApplication::focusWidget() == divideFocusMovedTo_)
        divideFocus_->setFocus(Qt::OtherFocusReason);
    if (!divideJob_ || divideJob_->Running()) return;
    // The job goes once the window has finished with it (its signal brought us here).
    DivideJob* job = divideJob_.release();
    job->deleteLater();
    LockSentencePanes();
    statusBar()->clearMessage();
    if (!job->Error().isEmpty()) {
        ShowFailure(job->Error());
        return;
    }
    // Both panes replaced as one step of their shared undo history.
    for (Side side : {Side::A, Side::B}) ShowDivided(side, job->TakeDivided(int(side)));
}

void TQuillmesh::ShowDivided(Side side, QString lines) {
    // The pane takes a book's lines in steps while the window waits for input.
    TEditor* pane = PaneOf(SentenceOf(side));
    pane->SetWholeTextInSteps(std::move(lines), {0, 0, true, {}, int(PaneGroup::Divide)});
    pane->moveCursor(PaneCursor::Start); // the new sentences are read from the top
}

bool TQuillmesh::EditorKeyDown(TEditor& pane, QKeyEvent& key) {
    const int k = key.key();
    const bool arrow =
        k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    if (arrow && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        // Alt+arrow: the pane beside or above/below in the grid of the four Analyze panes.
        for (const PaneSlot& slot : kPaneSlots) {
            if (PaneOf(slot.pane) != &pane) continue;
            const Pane target = k == Qt::Key_Left    ? slot.left
                                : k == Qt::Key_Right ? slot.right
                                : k == Qt::Key_Up    ? slot.up
                                                     : slot.down;
            if (target == Pane::None) break;
            FocusPane(PaneOf(target));
            return true;
        }
    }
    // Move to top: Up and Down in a sentence pane start from the beginning of the line.  With
    // Shift held the selection keeps its anchor, so lines can still be selected by keyboard.
    const bool sentencePane = &pane == PaneOf(Pane::SentenceA) || &pane == PaneOf(Pane::SentenceB);
    if (sentencePane && cbGoTop_->isChecked() && (k == Qt::Key_Up || k == Qt::Key_Down))
        pane.SetCol(0, key.modifiers() & Qt::ShiftModifier);
    return false;
}

void TQuillmesh::FocusPane(TEditor* pane) {
    if (pane) pane->setFocus(Qt::OtherFocusReason);
}

void TQuillmesh::GoLeftClick() {
    if (activePane_ != Pane::None) FocusPane(PaneOf(SlotOf(activePane_).left));
}

void TQuillmesh::GoRightClick() {
    if (activePane_ != Pane::None) FocusPane(PaneOf(SlotOf(activePane_).right));
}

void TQuillmesh::MoveToNext1Click() {
    // To the pane beside, on the same row of the grid; from the result pane to the Analyze page.
    if (activePane_ == Pane::Result) {
        OpenAnalyzeExecute();
    } else if (activePane_ != Pane::None) {
        const PaneSlot& slot = SlotOf(activePane_);
        FocusPane(PaneOf(slot.left != Pane::None ? slot.left : slot.right));
    }
}

TEditor* TQuillmesh::ActiveEditor() {
    TEditor* pane = PaneOf(activePane_);
    if (pane) pane->CompleteFill();
    return pane;
}

void TQuillmesh::Cut1Click() {
    if (TEditor* pane = ActiveEditor()) pane->cut();
}

void TQuillmesh::Copy1Click() {
    if (TEditor* pane = ActiveEditor()) pane->copy();
}

void TQuillmesh::Paste1Click() {
    if (TEditor* pane = ActiveEditor()) pane->paste();
}

void TQuillmesh::Undo1Click() {
    TEditor* pane = ActiveEditor();
    if (!pane) return;
    if (pane != blankDeletion_.pane ||
        pane->document()->availableUndoSteps() != blankDeletion_.undoSteps) {
        pane->undo();
        return;
    }
    // Undoing Delete Blank lines puts the lines back around the caret: the caret stays on its
    // line (the cursor follows the text that is put back) and that line keeps its place in
    // the view.
    const PaneCursor caret = pane->textCursor();
    const int offset = pane->DisplayRowOf(caret.position()) - pane->FirstVisibleRow();
    pane->undo();
    pane->setTextCursor(caret);
    pane->verticalScrollBar()->setValue(pane->DisplayRowOf(caret.position()) - offset);
    blankDeletion_ = {};
}

void TQuillmesh::SelectAll1Click() {
    if (TEditor* pane = ActiveEditor()) pane->selectAll();
}

void TQuillmesh::Deleteblankparagraphs1Click() {
    // With no active pane yet (and for sentence pane A itself) the command works on Editor1.
    TEditor* pane = activePane_ == Pane::None ? PaneOf(Pane::SentenceA) : ActiveEditor();
    pane->CompleteFill();
    // Every line but the last has its break; the last is either an open line (never empty) or
    // the empty place after the final break.  Removing an empty line's break removes the line;
    // going from the end keeps the positions ahead valid.  One step of the undo history.
    PaneDocument* doc = pane->document();
    PaneCursor c(doc);
    bool removed = false;
    c.beginEditBlock();
    for (int b = doc->blockCount() - 2; b >= 0; --b) {
        if (doc->blockLength(b) == 1) {
            const int at = doc->blockPosition(b);
            c.setPosition(at);
            c.setPosition(at + 1, PaneCursor::KeepAnchor);
            c.removeSelectedText();
            removed = true;
        }
    }
    c.endEditBlock();
    if (removed) blankDeletion_ = {pane, doc->availableUndoSteps()};
}

void TQuillmesh::MnuDelBlanksExecute() {
    Deleteblankparagraphs1Click();
}

void TQuillmesh::PasteInto(TEditor* pane) {
    const QString text = QApplication::clipboard()->text();
    pane->SetWholeText(CrLfToLf(text), true); // one step of the pane's undo history
}

void TQuillmesh::SpeedButton1Click() {
    PasteInto(PaneOf(Pane::SourceA));
    sourceFiles_[0] = {}; // the pane's text came from no file
}
void TQuillmesh::SpeedButton2Click() {
    PasteInto(PaneOf(Pane::SourceB));
    sourceFiles_[1] = {};
}

void TQuillmesh::SyncFrom(TEditor& leader, TEditor& follower, QLabel* readOut) {
    readOut->setText(CaretReadOut(leader.Col(), leader.Row()));
    if (!cbSync_->isChecked()) return;
    follower.SetRow(leader.Row());
    // The follower shows its caret row; the pane the caret moved in stays where it is, so its
    // own caret never leaves the view on the follower's account.
    const bool following = std::exchange(scrollFollowing_, true);
    follower.BringCaretIntoView();
    scrollFollowing_ = following;
}

void TQuillmesh::ScrollFrom(TEditor& leader, TEditor& follower) {
    if (scrollFollowing_ || !cbSync_->isChecked()) return;
    // The follower's scrolling, which this causes, moves nothing back: a shorter follower that
    // stops at its last rows does not hold the leader there.
    scrollFollowing_ = true;
    follower.verticalScrollBar()->setValue(leader.FirstVisibleRow());
    scrollFollowing_ = false;
}

void TQuillmesh::Editor1Scrolled() {
    ScrollFrom(*PaneOf(Pane::SentenceA), *PaneOf(Pane::SentenceB));
}
void TQuillmesh::Editor2Scrolled() {
    ScrollFrom(*PaneOf(Pane::SentenceB), *PaneOf(Pane::SentenceA));
}

void TQuillmesh::Editor1CaretMoved() {
    SyncFrom(*PaneOf(Pane::SentenceA), *PaneOf(Pane::SentenceB), label15_);
}
void TQuillmesh::Editor2CaretMoved() {
    SyncFrom(*PaneOf(Pane::SentenceB), *PaneOf(Pane::SentenceA), label16_);
}

void TQuillmesh::Editor5CaretMoved() {
    const TEditor* result = PaneOf(Pane::Result);
    combinePage_->Label17()->setText(CaretReadOut(result->Col(), result->Row()));
}

bool TQuillmesh::Editor1MouseWheel(TEditor& pane, QWheelEvent& wheel) {
    // As everywhere on this desktop, the wheel scrolls the pane under the pointer, wherever the
    // keyboard focus is: one line more, then the pane's own scrolling follows.
    pane.ScrollOneLine(wheel.angleDelta().y() > 0);
    return false;
}

} // namespace qm::gui
