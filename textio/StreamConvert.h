// StreamConvert: converting text between encodings a piece at a time, with the bytes that
// decoding the whole text into the program's UTF-8 and encoding it again would give.
#pragma once

#include "textio/FileBytes.h"
#include "textio/Jconvert.h"
#include "textio/NxFileUnit.h"
#include "textio/PieceEncoder.h"
#include "textio/PipelinedEncoder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// How much the converter gathers before it converts.  Input is decoded in units of at least
// `unit` bytes, each ending after a line break; a line longer than `longLine` is cut after a
// byte that cannot be inside a character.  Tests make both small.
struct StreamLimits {
    std::size_t unit = std::size_t{1} << 18;
    std::size_t longLine = std::size_t{8} << 20;
};

// The pipeline of TNxFileUnit::ConvertFile: the bytes of a text of a detected kind go in, in
// pieces cut anywhere; they are decoded into UTF-8 by whole units, the line breaks are
// made lineBreak, the text is encoded into code by whole characters, and the bytes go to sink.
// Feeding all pieces and then calling Finish hands sink exactly what LoadBytesRejoined and then
// EncodeJoinedTo give for the whole text (after detection said kind, and when the text holds no
// zero byte, which the caller refuses beforehand).  Only one unit of input and the text not yet
// encoded are held, unless a line holds no place to cut.  Encoding and handing the bytes to
// sink happen on a thread of their own, while the next unit is decoded; a failure of sink is
// thrown from a later Feed or from Finish.  sink must outlive the converter.
class StreamConverter {
public:
    StreamConverter(KanjiCode kind, CodeType code, std::string_view lineBreak, const ByteSink& sink,
                    StreamLimits limits = {});

    // Takes the next piece; false once the text has ended (JIS whose byte pair gives a zero
    // byte ends there, as the whole-text conversion ends it), when the rest need not be fed.
    bool Feed(std::string_view piece);
    // Converts and hands on what is left.  Call once, after the last Feed.
    void Finish();

    // Characters that the encoding written lacks and that became "?" (after Finish).
    std::size_t UnmappableWritten() const noexcept {
        return writer_.UnmappableWritten + unmappable_;
    }
    bool Ended() const noexcept { return ended_; }

private:
    void Decode(bool last);
    void Emit(bool last);
    std::size_t DecodeUnit(std::string_view unit, bool last);

    KanjiCode kind_;
    std::string lineBreak_;
    const ByteSink& sink_;
    StreamLimits limits_;
    JisDecoder jis_;
    TNxFileUnit writer_; // the fields a save records, which the encoder sets
    std::string input_;  // bytes read but not decoded yet
    std::string sjis_;   // Shift_JIS (or JIS, EUC-JP decoded into it) not decoded further yet
    std::string text_;   // the text decoded, its line breaks not made final yet
    std::string joined_; // the text with final line breaks, not encoded yet
    std::string tail_;   // what stays of joined_ when a piece goes to the encoder
    std::size_t want_;
    // Shift_JIS, EUC-JP or JIS in and out: the text stays code page 932 (KeepsCp932), and the
    // bytes that formed no character and became "?" on the way are counted here.
    bool cp932_;
    std::size_t unmappable_ = 0;
    bool markChecked_ = false;
    PipelinedEncoder encoder_;
    bool encoderFirst_ = true; // no piece encoded yet
    bool ended_ = false;
};

} // namespace qm
