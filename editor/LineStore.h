// LineStore: the lines of a pane's text, kept in chunks that know their sizes.
#pragma once

#include "editor/LineChange.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace qm::gui {

// The text is a list of lines, never empty: an empty text is one empty line, and a text that
// ends with a break has an empty last line after it.  Positions count UTF-16 units with one
// for each line break, so line n spans [LineStart(n), LineStart(n) + its length] with its break
// at the end, and the last position is Size().  The lines are kept in chunks of some hundred;
// each chunk knows its lines and characters, and Fenwick trees over the chunks sum them up: an
// edit within a chunk updates them in log(chunks) steps, and when chunks are cut anew the trees
// are built again the next time they are asked.  So finding a line by number or by position
// costs a descent of the trees and a walk within one chunk, an edit costs its lines' length and
// a chunk, and a whole new text is one pass over it.
class LineStore {
public:
    // Breaks in a text given to the store: LF, or U+2029 (each one position, as LF is).
    static constexpr bool IsBreak(char16_t c) noexcept { return c == u'\n' || c == 0x2029; }

    LineStore();

    int Lines() const { return lines_; }
    // The characters of the text, each break counted as one: the last position there is.
    int Size() const { return size_; }
    // The position of line's first character; a line outside [0, Lines()) counts as the
    // nearest there is.
    int LineStart(int line) const;
    // The line that holds position (its break included), positions limited to [0, Size()].
    int LineOf(int position) const;
    // The text of line, without its break (lines limited as for LineStart).  Valid until the
    // next edit.
    const QString& Line(int line) const;
    // The character at position; LF for a break, and a null character at Size() or beyond.
    QChar At(int position) const;
    // The text of [from, to) with LF breaks; both are limited to [0, Size()].
    QString Slice(int from, int to) const;
    // Every line without its break, in order: copies that share the store's characters until
    // either side changes, so taking them costs a step a line and no copy of the text.
    std::vector<QString> AllLines() const;

    // Replaces the text [from, to) (limited to [0, Size()], from <= to) by text and tells which
    // lines changed: those the edit touched, less a line it only moved (see LineChange).  An
    // edit that changes nothing tells an empty change at the line of from.
    LineChange Replace(int from, int to, QStringView text);

private:
    struct Chunk {
        std::vector<QString> lines;
        int size = 0; // its lines' characters, each with one for its break
    };
    // The chunk of a line and of a position: its index, with the line and position it starts at.
    struct Place {
        std::size_t chunk;
        int firstLine;
        int firstPosition;
    };

    // The line that holds a position: its chunk, its index there, its number and its start.
    struct Spot {
        std::size_t chunk;
        std::size_t index;
        int line;
        int start;
    };

    // The last chunk that starts at or before line `at` (byLine), or position `at`.
    Place Descend(bool byLine, int at) const;
    Place ChunkOfLine(int line) const;
    Place ChunkOfPosition(int position) const;
    Spot Locate(int position) const;
    // Builds the sums of the chunks' lines and sizes afresh, when they are not in place.
    void SumUp() const;
    // A chunk's lines and size changed by these amounts.
    void Grown(std::size_t chunk, int lines, int size);
    // Puts lines in place of the chunks [first, last], in chunks of the usual size.
    void Rechunk(std::size_t first, std::size_t last, std::vector<QString>&& lines);

    std::vector<Chunk> chunks_;
    int lines_ = 1;
    int size_ = 0;
    // The chunks' lines and sizes as Fenwick trees (entry i, from 1, sums the i & -i chunks up
    // to chunk i - 1), so that an edit within a chunk updates them in log(chunks) steps, and the
    // chunk of a line or position is found in as many; valid unless summed_ is false (the
    // chunks were cut anew).
    mutable std::vector<int> lineTree_;
    mutable std::vector<int> sizeTree_;
    mutable bool summed_ = false;
};

} // namespace qm::gui
