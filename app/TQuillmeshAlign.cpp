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
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <utility>

namespace qm::gui {

namespace {

// Box numbers of side A's and side B's delimiter lists, in list order.
constexpr int kBoxesA[10] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15};
constexpr int kBoxesB[10] = {6, 7, 8, 9, 10, 16, 17, 18, 19, 20};

// The whole text of a pane as the core's CR LF separated code page 932 bytes.
std::string PaneBytes(TEditor& pane, std::size_t* unmappable = nullptr) {
    pane.CompleteFill();
    return ToCp932CrLf(pane.document()->toRawText(), unmappable);
}

} // namespace

qm::DelimiterList TQuillmesh::Delimiters(int side) const {
    qm::DelimiterList list;
    const int* boxes = side == 0 ? kBoxesA : kBoxesB;
    for (int i = 0; i < 10; ++i) list[std::size_t(i)] = ToCp932(edits_[boxes[i]]->text());
    return list;
}

void TQuillmesh::DivideText(std::string_view text, qm::LineList& lines,
                            const qm::DelimiterList& delimiters) {
    qm::DivideText(text, lines, delimiters, cbPara_->isChecked());
}

void TQuillmesh::ButtonDivideClick() {
    // Disabling the button that has the focus moves the focus on; it goes back where it was.
    QPointer<QWidget> focused = QApplication::focusWidget();
    struct Reenable {
        QPushButton* button;
        QPointer<QWidget>& focused;
        ~Reenable() {
            button->setEnabled(true);
            if (focused) focused->setFocus(Qt::OtherFocusReason);
        }
    } reenable{buttonDivide_, focused};
    buttonDivide_->setEnabled(false);
    Guarded([this] {
        // Each side is divided as a whole and its pane replaced in one step of its undo history.
        std::size_t lost = 0;
        for (int side = 0; side < 2; ++side) {
            qm::LineList lines;
            DivideText(PaneBytes(*editors_[3 + side], &lost), lines, Delimiters(side));
            TEditor* pane = editors_[1 + side];
            pane->SetWholeText(PaneTextOf(lines), true);
            pane->moveCursor(QTextCursor::Start); // the new sentences are read from the top
        }
        if (lost) statusBar()->showMessage(UnmappableNote(QStringLiteral("DIVIDING: "), lost));
    });
}

bool TQuillmesh::EditorKeyDown(TEditor& pane, QKeyEvent& key) {
    const int k = key.key();
    const bool arrow =
        k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    if (arrow && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        // Alt+arrow: the pane beside or above/below in the grid of the four Analyze panes.
        TEditor* target = nullptr;
        TEditor *e1 = editors_[1], *e2 = editors_[2], *e3 = editors_[3], *e4 = editors_[4];
        if (&pane == e3)
            target = k == Qt::Key_Right ? e4 : (k == Qt::Key_Down ? e1 : nullptr);
        else if (&pane == e4)
            target = k == Qt::Key_Left ? e3 : (k == Qt::Key_Down ? e2 : nullptr);
        else if (&pane == e1)
            target = k == Qt::Key_Right ? e2 : (k == Qt::Key_Up ? e3 : nullptr);
        else if (&pane == e2)
            target = k == Qt::Key_Left ? e1 : (k == Qt::Key_Up ? e4 : nullptr);
        if (target) {
            FocusPane(target);
            return true;
        }
    }
    // Move to top: Up and Down in a sentence pane start from the beginning of the line.  With
    // Shift held the selection keeps its anchor, so lines can still be selected by keyboard.
    const bool sentencePane = &pane == editors_[1] || &pane == editors_[2];
    if (sentencePane && cbGoTop_->isChecked() && (k == Qt::Key_Up || k == Qt::Key_Down))
        pane.SetCol(0, key.modifiers() & Qt::ShiftModifier);
    return false;
}

void TQuillmesh::FocusPane(TEditor* pane) {
    if (pane) pane->setFocus(Qt::OtherFocusReason);
}

void TQuillmesh::GoLeftClick() {
    if (activePane_ == 2)
        FocusPane(editors_[3]);
    else if (activePane_ == 4)
        FocusPane(editors_[1]);
}

void TQuillmesh::GoRightClick() {
    if (activePane_ == 1)
        FocusPane(editors_[4]);
    else if (activePane_ == 3)
        FocusPane(editors_[2]);
}

void TQuillmesh::MoveToNext1Click() {
    switch (activePane_) {
    case 1: FocusPane(editors_[4]); break;
    case 2: FocusPane(editors_[3]); break;
    case 3: FocusPane(editors_[2]); break;
    case 4: FocusPane(editors_[1]); break;
    case 5: OpenAnalyzeExecute(); break;
    default: break;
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
    QTextCursor caret = pane->textCursor();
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
    TEditor* pane = activePane_ == 0 ? editors_[1] : ActiveEditor();
    pane->CompleteFill();
    // Every block but the last is a line with its break; the last is either an open line (never
    // empty) or the empty place after the final break.  Removing an empty line's break removes
    // the line; going from the end keeps the positions ahead valid.  One step of the undo history.
    QTextDocument* doc = pane->document();
    QTextCursor c(doc);
    bool removed = false;
    c.beginEditBlock();
    for (QTextBlock b = doc->lastBlock().previous(); b.isValid();) {
        const QTextBlock before = b.previous();
        if (b.length() == 1) {
            c.setPosition(b.position());
            c.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            removed = true;
        }
        b = before;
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
    // The pane keeps the characters; they turn into "?" once the text is divided or saved.
    std::size_t lost = 0;
    ToCp932CrLf(text, &lost);
    if (lost)
        statusBar()->showMessage(
            QStringLiteral("Pasted: %1 %2 no Shift_JIS form and will become \"?\"")
                .arg(lost)
                .arg(lost == 1 ? QStringLiteral("character has") : QStringLiteral("characters have")));
}

void TQuillmesh::SpeedButton1Click() {
    PasteInto(editors_[3]);
}
void TQuillmesh::SpeedButton2Click() {
    PasteInto(editors_[4]);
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
    ScrollFrom(*editors_[1], *editors_[2]);
}
void TQuillmesh::Editor2Scrolled() {
    ScrollFrom(*editors_[2], *editors_[1]);
}

void TQuillmesh::Editor1CaretMoved() {
    SyncFrom(*editors_[1], *editors_[2], label15_);
}
void TQuillmesh::Editor2CaretMoved() {
    SyncFrom(*editors_[2], *editors_[1], label16_);
}

void TQuillmesh::Editor5CaretMoved() {
    combinePage_->Label17()->setText(CaretReadOut(editors_[5]->Col(), editors_[5]->Row()));
}

bool TQuillmesh::Editor1MouseWheel(TEditor& pane, QWheelEvent& wheel) {
    // As everywhere on this desktop, the wheel scrolls the pane under the pointer, wherever the
    // keyboard focus is: one line more, then the pane's own scrolling follows.
    pane.ScrollOneLine(wheel.angleDelta().y() > 0);
    return false;
}

} // namespace qm::gui
