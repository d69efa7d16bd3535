// JoinedTextSink: a LineSink that joins the lines with a line break and hands the text on in
// pieces, so a parallel text can be written to a file without being held whole.
#pragma once

#include "synth/LineSink.h"
#include "textio/FileBytes.h"

#include <cstddef>
#include <string>

namespace qm {

// Joins the lines it receives, each followed by lineBreak except an open last line, and hands
// the text to sink in pieces of about pieceSize bytes.  Every piece but the last ends right
// after a line break, so each holds whole lines (a line longer than pieceSize makes a longer
// piece), and after a break byte that a Shift_JIS reader takes as a character of its own: a
// line that ends in a lone lead byte takes the byte after it as its second byte, and the JIS
// encoder would still be in kanji mode there.  The pieces together are the text that
// LineList::Join(lineBreak) gives for the same lines.  No empty piece is handed on.  Call Finish
// once after the last line.  sink must outlive the object.
class JoinedTextSink final : public LineSink {
public:
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    JoinedTextSink(std::string_view lineBreak, const ByteSink& sink,
                   std::size_t pieceSize = kPieceSize);

    void Append(std::string_view bytes) override { text_.append(bytes); }
    void EndLine() override;
    void EndOpenLine() override { Flush(); }
    // Hands on what is left.
    void Finish() { Flush(); }

private:
    void Flush();

    std::string lineBreak_;
    const ByteSink& sink_;
    std::size_t pieceSize_;
    std::string text_; // joined text not handed on yet
};

} // namespace qm
