// JoinedTextSink: joining lines with a line break and handing the text on in pieces.
#include "synth/JoinedTextSink.h"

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
    if (text_.size() >= pieceSize_ && BreakStandsAlone()) Flush();
    lineStart_ = text_.size();
}

bool JoinedTextSink::BreakStandsAlone() const noexcept {
    // A line starts at a character boundary: the break before it ended with a byte read alone.
    // From there the bytes are read as the Shift_JIS encoders read them: below 0x80 and the
    // half-width katakana 0xA1-0xDF alone, any other byte with the byte after it.
    bool alone = false;
    for (std::size_t i = lineStart_; i < text_.size();) {
        const auto b = static_cast<unsigned char>(text_[i]);
        alone = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
        i += alone ? 1 : 2;
    }
    return alone;
}

void JoinedTextSink::Flush() {
    if (text_.empty()) return;
    sink_(text_);
    text_.clear();
    lineStart_ = 0;
}

} // namespace qm
