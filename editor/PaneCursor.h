// PaneCursor: a caret and selection in a pane's document, which follows the document's edits.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace qm::gui {

class PaneDocument;

// After QTextCursor, for the pane's own document: a position and an anchor (the selection lies
// between them), counted as the document counts them (UTF-16 units, one for each line break).
// Every cursor of a document, copies too, is moved by the document's edits as their text
// moves: a cursor at an insertion's place goes after the new text (unless it keeps its position
// on insertions), one inside removed text goes to where it was.  A null cursor (default
// constructed, or whose document is gone) has no document: it reads as position 0 and its edits
// do nothing.
class PaneCursor {
public:
    enum MoveMode : std::uint8_t { MoveAnchor, KeepAnchor };
    // Moves in the text.  movePosition does those the text alone decides (the characters, lines
    // and document ends); the moves by words and display rows (Up, Down, StartOfLine, EndOfLine,
    // NextWord, PreviousWord) need the pane's layout: TEditor::moveCursor makes them.
    enum MoveOperation : std::uint8_t {
        NoMove,
        Start,
        End,
        StartOfBlock,
        EndOfBlock,
        NextBlock,
        PreviousBlock,
        NextCharacter,
        PreviousCharacter,
        NextWord,
        PreviousWord,
        Up,
        Down,
        StartOfLine,
        EndOfLine,
    };

    PaneCursor() = default;
    // A cursor at position (limited to the document) of document, which must outlive it or
    // leaves it null.
    explicit PaneCursor(PaneDocument* document, int position = 0);
    PaneCursor(const PaneCursor& other);
    PaneCursor& operator=(const PaneCursor& other);
    ~PaneCursor();

    bool isNull() const { return document_ == nullptr; }
    PaneDocument* document() const { return document_; }

    int position() const { return position_; }
    int anchor() const { return anchor_; }
    // Moves the position to position (limited to the document); with MoveAnchor the anchor too.
    void setPosition(int position, MoveMode mode = MoveAnchor);
    // One of the moves the text alone decides (see MoveOperation); false, and no move, for the
    // others and at the document's ends.
    bool movePosition(MoveOperation op, MoveMode mode = MoveAnchor);
    // Selects the whole document.
    void selectAll();
    void clearSelection() { anchor_ = position_; }

    bool hasSelection() const { return position_ != anchor_; }
    int selectionStart() const { return position_ < anchor_ ? position_ : anchor_; }
    int selectionEnd() const { return position_ < anchor_ ? anchor_ : position_; }
    // The selected text with LF breaks.
    QString selectedText() const;

    // The line of the position, and the position within it.
    int blockNumber() const;
    int positionInBlock() const;

    // Replaces the selection with text (or inserts it at the position); the cursor ends after
    // it, without a selection.  Breaks in text (LF or U+2029) make new lines.
    void insertText(QStringView text);
    // The same; the undo history keeps a share of text rather than a copy.
    void insertText(const QString& text);
    void removeSelectedText();

    // Edit blocks of the document (see PaneDocument::BeginBlock and UndoHistory::Begin).
    void beginEditBlock();
    void joinPreviousEditBlock();
    void endEditBlock();

    // Whether the cursor stays before text inserted at its position (by another cursor).
    void setKeepPositionOnInsert(bool keep) { keepOnInsert_ = keep; }
    bool keepPositionOnInsert() const { return keepOnInsert_; }

private:
    friend class PaneDocument;

    // The document moves its cursors: [from, from + removed) became `inserted` characters.
    void Follow(int from, int removed, int inserted);

    PaneDocument* document_ = nullptr;
    int position_ = 0;
    int anchor_ = 0;
    bool keepOnInsert_ = false;
};

} // namespace qm::gui
