// PieceEncoder: encoding the program's text handed over in pieces into a file's bytes.
#pragma once

#include "textio/FileBytes.h"
#include "textio/NxFileUnit.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Where the program's UTF-8 text may end a piece for PieceEncoder: after the last byte below
// 0x40, an ASCII character of its own.  Every encoder is in its first state there (JIS back in
// ASCII), and no character, nor a half-width katakana with its sound mark, is split.  0 when
// there is no such place.
std::size_t EncoderCut(std::string_view text) noexcept;

// Encodes a text whose line breaks are final, handed over in pieces, into the bytes that
// TNxFileUnit::EncodeJoinedTo gives for the whole text, when every piece but the last ends at
// an EncoderCut place and the first piece holds more than the XML declaration's length (or is
// the whole text): the first piece has the declaration named, and the byte-order mark of the
// Unicode forms goes before it.  writer's fields are set as a save of the whole text sets them
// when the first piece holds the first line break.  sink and writer must outlive the encoder.
// The text a PieceEncoder takes: the program's UTF-8, or code page 932 in the form that
// AppendCp932Canonical gives (for Shift_JIS, EUC-JP and JIS only), which it writes as a
// save of that text's UTF-8 would.
enum class PieceText { Utf8, Cp932 };

class PieceEncoder {
public:
    PieceEncoder(CodeType code, TNxFileUnit& writer, const ByteSink& sink,
                 PieceText text = PieceText::Utf8)
        : code_(code), text_(text), writer_(writer), sink_(sink) {}

    void Encode(std::string_view piece);
    // Call once after the last piece: an empty text still gets its byte-order mark.
    void Finish();

private:
    // A long piece's bytes are made in parts of about this size.
    static constexpr std::size_t kPartSize = std::size_t{1} << 20;

    void Begin(std::string& first);
    void EncodeAfterFirst(std::string_view piece);
    void EncodePart(std::string_view piece, bool cp932);

    CodeType code_;
    PieceText text_;
    TNxFileUnit& writer_;
    const ByteSink& sink_;
    std::string out_; // the bytes of a piece, reused
    bool first_ = true;
};

} // namespace qm
