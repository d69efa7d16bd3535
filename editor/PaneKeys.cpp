// PaneKeys: which keys a pane takes as its own, and which it leaves to its host.
#include "editor/PaneKeys.h"

#include <QKeyEvent>
#include <algorithm>

namespace qm::gui {

namespace {

// Navigation keys: the move, and whether it extends the selection.
struct KeyMove {
    QKeySequence::StandardKey key;
    PaneCursor::MoveOperation op;
    bool select;
};

// MoveOf takes the first entry that matches. The Select entries repeat the moves with select set,
// so a new move needs both. The page keys are absent because PaneInput::MoveByPage handles them
// with the scroll bar.
constexpr KeyMove kMoves[] = {
    {QKeySequence::MoveToNextChar, PaneCursor::NextCharacter, false},
    {QKeySequence::MoveToPreviousChar, PaneCursor::PreviousCharacter, false},
    {QKeySequence::MoveToNextWord, PaneCursor::NextWord, false},
    {QKeySequence::MoveToPreviousWord, PaneCursor::PreviousWord, false},
    {QKeySequence::MoveToNextLine, PaneCursor::Down, false},
    {QKeySequence::MoveToPreviousLine, PaneCursor::Up, false},
    {QKeySequence::MoveToStartOfLine, PaneCursor::StartOfLine, false},
    {QKeySequence::MoveToEndOfLine, PaneCursor::EndOfLine, false},
    {QKeySequence::MoveToStartOfBlock, PaneCursor::StartOfBlock, false},
    {QKeySequence::MoveToEndOfBlock, PaneCursor::EndOfBlock, false},
    {QKeySequence::MoveToStartOfDocument, PaneCursor::Start, false},
    {QKeySequence::MoveToEndOfDocument, PaneCursor::End, false},
    {QKeySequence::SelectNextChar, PaneCursor::NextCharacter, true},
    {QKeySequence::SelectPreviousChar, PaneCursor::PreviousCharacter, true},
    {QKeySequence::SelectNextWord, PaneCursor::NextWord, true},
    {QKeySequence::SelectPreviousWord, PaneCursor::PreviousWord, true},
    {QKeySequence::SelectNextLine, PaneCursor::Down, true},
    {QKeySequence::SelectPreviousLine, PaneCursor::Up, true},
    {QKeySequence::SelectStartOfLine, PaneCursor::StartOfLine, true},
    {QKeySequence::SelectEndOfLine, PaneCursor::EndOfLine, true},
    {QKeySequence::SelectStartOfBlock, PaneCursor::StartOfBlock, true},
    {QKeySequence::SelectEndOfBlock, PaneCursor::EndOfBlock, true},
    {QKeySequence::SelectStartOfDocument, PaneCursor::Start, true},
    {QKeySequence::SelectEndOfDocument, PaneCursor::End, true},
};

} // namespace

bool PaneKeys::Reserved(const QKeyEvent& e) const {
    const QKeySequence pressed(e.keyCombination());
    return std::any_of(reserved_.begin(), reserved_.end(), [&](const QKeySequence& k) {
        // An exact match needs sequences of equal length, so a reserved sequence of several
        // strokes is not matched by its first stroke.
        return k.matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool PaneKeys::Own(const QKeyEvent& e) {
    // Alt combinations are left to the window, where they open menus by their mnemonics.
    if (e.modifiers() & Qt::AltModifier) return false;
    const int key = e.key();
    // The four named keys count whatever other modifiers are held, so Ctrl+Return is the pane's
    // own too.
    return TypesText(e) || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
           key == Qt::Key_Return || key == Qt::Key_Enter || MoveOf(e).has_value();
}

std::optional<PaneKeys::Move> PaneKeys::MoveOf(const QKeyEvent& e) {
    for (const KeyMove& m : kMoves)
        if (e.matches(m.key)) return Move{m.op, m.select};
    return std::nullopt;
}

bool PaneKeys::TypesText(const QKeyEvent& e) {
    const QString text = e.text();
    if (text.isEmpty()) return false;
    // Shift and the keypad flag belong to ordinary typing: a capital A or a keypad 5 passes, while
    // Ctrl+A does not.
    const Qt::KeyboardModifiers m = e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // The first character decides for the whole text. Control characters such as a carriage return
    // are not printable and fail; a tab is one as well, so it is named separately. A character
    // outside the 16-bit range arrives as a surrogate pair and needs both halves.
    const QChar c = text.front();
    return c.isPrint() || c == u'\t' || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool PaneKeys::IsCtrlY(const QKeyEvent& e) {
    // The modifiers must be Ctrl alone, so Ctrl+Shift+Y is not taken.
    return e.key() == Qt::Key_Y && e.modifiers() == Qt::ControlModifier;
}

} // namespace qm::gui
