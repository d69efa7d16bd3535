// JoinedTextSink: joining lines with a line break and handing the text on in pieces.
#include "synth/JoinedTextSink.h"

#include "textio/PieceEncoder.h"

namespace qm {

JoinedTextSink::JoinedTextSink(std::string_view lineBreak, const ByteSink& sink,
                               std::size_t pieceSize)
    : lineBreak_(lineBreak), sink_(sink), pieceSize_(pieceSize) {
    // The piece grows a little past pieceSize before it is handed on; reserving that much
    // once spares the copies of growing it.
    text_.reserve(pieceSize_ + pieceSize_ / 8);
}

void JoinedTextSink::EndLine() {
    text_.append(lineBreak_);
    // The break byte must be read as a character of its own: a line that ends in a lone lead
    // byte takes the break as its second byte, and the JIS encoder would still be in kanji mode.
    if (text_.size() >= pieceSize_ && EncoderCut(text_) == text_.size()) Flush();
}

void JoinedTextSink::Flush() {
    if (text_.empty()) return;
    sink_(text_);
    text_.clear();
}

} // namespace qm
