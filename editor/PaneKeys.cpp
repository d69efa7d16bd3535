// PaneKeys: which keys a pane takes as its own, and which it leaves to its host.
#include "editor/PaneKeys.h"

#include <QKeyEvent>
#include <algorithm>

namespace qm::gui {

namespace {

// Navigation keys: the move, and whether it extends the selection.
struct KeyMove {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation op;
    bool select;
};

constexpr KeyMove kMoves[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::NextCharacter, false},
    {QKeySequence::MoveToPreviousChar, QTextCursor::PreviousCharacter, false},
    {QKeySequence::MoveToNextWord, QTextCursor::NextWord, false},
    {QKeySequence::MoveToPreviousWord, QTextCursor::PreviousWord, false},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, false},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, false},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, false},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, false},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, false},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, false},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, false},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, false},
    {QKeySequence::SelectNextChar, QTextCursor::NextCharacter, true},
    {QKeySequence::SelectPreviousChar, QTextCursor::PreviousCharacter, true},
    {QKeySequence::SelectNextWord, QTextCursor::NextWord, true},
    {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord, true},
    {QKeySequence::SelectNextLine, QTextCursor::Down, true},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, true},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, true},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, true},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, true},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, true},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, true},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, true},
};

} // namespace

bool PaneKeys::Reserved(const QKeyEvent& e) const {
    const QKeySequence pressed(e.keyCombination());
    return std::any_of(reserved_.begin(), reserved_.end(), [&](const QKeySequence& k) {
        return k.matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool PaneKeys::Own(const QKeyEvent& e) {
    if (e.modifiers() & Qt::AltModifier) return false;
    const int key = e.key();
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
    const Qt::KeyboardModifiers m = e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QChar c = text.front();
    return c.isPrint() || c == u'\t' || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool PaneKeys::IsCtrlY(const QKeyEvent& e) {
    return e.key() == Qt::Key_Y && e.modifiers() == Qt::ControlModifier;
}

} // namespace qm::gui
