// PieceEncoder: encoding the program's text handed over in pieces into a file's bytes.
#include "textio/PieceEncoder.h"

#include "textio/InternalText.h"
#include "textio/Jconvert.h"
#include "textio/XmlDeclaration.h"

#include <algorithm>

namespace qm {

std::size_t EncoderCut(std::string_view text) noexcept {
    for (std::size_t k = text.size(); k > 0; --k)
        if (static_cast<unsigned char>(text[k - 1]) < 0x40) return k;
    return 0;
}

namespace {

// The first EncoderCut place at or after from (all of text when there is none).
std::size_t EncoderCutAfter(std::string_view text, std::size_t from) noexcept {
    for (std::size_t k = from; k < text.size(); ++k)
        if (static_cast<unsigned char>(text[k]) < 0x40) return k + 1;
    return text.size();
}

} // namespace

void PieceEncoder::Begin(std::string& first) {
    writer_.Prepare(code_, first);
    if (code_ == CodeType::Unicode) sink_("\xFF\xFE");
    if (code_ == CodeType::Utf8) sink_("\xEF\xBB\xBF");
    first_ = false;
}

void PieceEncoder::Encode(std::string_view piece) {
    if (piece.empty()) return;
    if (first_) {
        // Of the first piece only an XML declaration line changes (its encoding named), so
        // only that is copied; the file's break is the first the piece holds.
        const std::size_t line = std::min(piece.find_first_of("\r\n"), piece.size());
        const bool declaration =
            line == kXmlDeclaration.size() && piece.substr(0, line) == kXmlDeclaration;
        std::string head(declaration ? piece.substr(0, line) : std::string_view());
        Begin(head);
        writer_.NoteReturn(piece);
        EncodeAfterFirst(head);
        piece.remove_prefix(head.empty() ? 0 : line);
    }
    EncodeAfterFirst(piece);
}

void PieceEncoder::Finish() {
    if (!first_) return;
    std::string empty;
    Begin(empty);
}

void PieceEncoder::EncodeAfterFirst(std::string_view piece) {
    const bool cp932 = text_ == PieceText::Cp932;
    if (piece.empty()) return;
    if (code_ == (cp932 ? CodeType::Sjis : CodeType::Utf8)) {
        sink_(piece);
        return;
    }
    // A long piece (one long line) is encoded a part at a time, cut where every encoder is in
    // its first state, so that its bytes are never held whole.
    while (piece.size() > kPartSize) {
        std::size_t cut = EncoderCut(piece.substr(0, kPartSize));
        if (cut == 0) cut = EncoderCutAfter(piece, kPartSize);
        if (cut == piece.size()) break;
        EncodePart(piece.substr(0, cut), cp932);
        piece.remove_prefix(cut);
    }
    EncodePart(piece, cp932);
}

void PieceEncoder::EncodePart(std::string_view piece, bool cp932) {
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
