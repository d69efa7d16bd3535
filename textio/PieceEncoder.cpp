// PieceEncoder: encoding a code page 932 text handed over in pieces into a file's bytes.
#include "textio/PieceEncoder.h"

#include "textio/CodePage932.h"
#include "textio/Jconvert.h"

namespace qm {

std::size_t EncoderCut(std::string_view text) noexcept {
    // Found from the end: any byte that is no lead ends a character, so the leads right before
    // a byte below 0x40 pair up among themselves, and an odd one out makes that byte a second
    // byte.
    auto isLead = [](unsigned char b) { return b >= 0x80 && !(b >= 0xA1 && b <= 0xDF); };
    for (std::size_t k = text.size(); k > 0; --k) {
        if (static_cast<unsigned char>(text[k - 1]) >= 0x40) continue;
        std::size_t leads = 0;
        while (leads < k - 1 && isLead(static_cast<unsigned char>(text[k - 2 - leads]))) ++leads;
        if (leads % 2 == 0) return k;
    }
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
    out_.clear();
    switch (code_) {
    case CodeType::Unicode: AppendCp932AsUtf16Le(piece, out_); break;
    case CodeType::Utf8: AppendCp932AsUtf8(piece, out_); break;
    case CodeType::Jis: AppendSjisAsJis(piece, out_, &writer_.UnmappableWritten); break;
    case CodeType::Euc: AppendSjisAsEuc(piece, out_, &writer_.UnmappableWritten); break;
    case CodeType::Sjis: sink_(piece); return;
    }
    sink_(out_);
}

} // namespace qm
