// PieceEncoder: encoding the program's text handed over in pieces into a file's bytes.
#include "textio/PieceEncoder.h"

#include "textio/InternalText.h"
#include "textio/Jconvert.h"

namespace qm {

std::size_t EncoderCut(std::string_view text) noexcept {
    for (std::size_t k = text.size(); k > 0; --k)
        if (static_cast<unsigned char>(text[k - 1]) < 0x40) return k;
    return 0;
}

void PieceEncoder::Begin(std::string& first) {
    writer_.Prepare(code_, first);
    if (code_ == CodeType::Unicode) sink_("\xFF\xFE");
    if (code_ == CodeType::Utf8) sink_("\xEF\xBB\xBF");
    first_ = false;
}

void PieceEncoder::Encode(std::string_view piece) {
    if (piece.empty()) return;
    if (!first_) {
        EncodeAfterFirst(piece);
        return;
    }
    std::string head(piece);
    Begin(head);
    EncodeAfterFirst(head);
}

void PieceEncoder::Finish() {
    if (!first_) return;
    std::string empty;
    Begin(empty);
}

void PieceEncoder::EncodeAfterFirst(std::string_view piece) {
    const bool cp932 = text_ == PieceText::Cp932;
    if (code_ == (cp932 ? CodeType::Sjis : CodeType::Utf8)) {
        sink_(piece);
        return;
    }
    out_.clear();
    if (cp932 && code_ == CodeType::Euc)
        AppendSjisAsEuc(piece, out_, &writer_.UnmappableWritten);
    else if (cp932 && code_ == CodeType::Jis)
        AppendSjisAsJis(piece, out_, &writer_.UnmappableWritten);
    else
        AppendEncoded(code_, piece, out_, &writer_.UnmappableWritten);
    sink_(out_);
}

} // namespace qm
