// StreamConvert: converting text between encodings a piece at a time.
#include "textio/StreamConvert.h"

#include "textio/CodePage932.h"
#include "textio/InternalText.h"
#include "textio/PieceEncoder.h"
#include "textio/XmlDeclaration.h"

#include <algorithm>

namespace qm {
namespace {

using uchar = unsigned char;

// Where a unit of input that holds no line break may end without cutting a character: after
// the last byte below 0x40 other than CR (no encoding but JIS uses such a byte inside a
// character), in UTF-16 after the last unit below 0x80 other than CR.  0 when there is none.
std::size_t SafeInputCut(KanjiCode kind, std::string_view bytes) {
    if (kind == KanjiCode::Unicode) {
        for (std::size_t i = bytes.size() & ~std::size_t{1}; i >= 2; i -= 2) {
            const uchar lo = static_cast<uchar>(bytes[i - 2]),
                        hi = static_cast<uchar>(bytes[i - 1]);
            if (hi == 0 && lo < 0x80 && lo != '\r') return i;
        }
        return 0;
    }
    for (std::size_t i = bytes.size(); i > 0; --i) {
        const uchar b = static_cast<uchar>(bytes[i - 1]);
        if (b < 0x40 && b != '\r') return i;
    }
    return 0;
}

// The end of the first whole units of input: after the last line break (LF, in UTF-16 the LF
// unit), or in a line of longLine bytes or more after SafeInputCut; 0 when no unit can end yet.
std::size_t InputCut(KanjiCode kind, std::string_view bytes, std::size_t longLine) {
    std::size_t cut = 0;
    if (kind == KanjiCode::Unicode) {
        for (std::size_t i = bytes.size() & ~std::size_t{1}; i >= 2 && cut == 0; i -= 2)
            if (bytes[i - 2] == '\n' && bytes[i - 1] == '\0') cut = i;
    } else {
        const std::size_t lf = bytes.rfind('\n');
        if (lf != std::string_view::npos) cut = lf + 1;
    }
    if (cut == 0 && bytes.size() >= longLine) cut = SafeInputCut(kind, bytes);
    return cut;
}

} // namespace

namespace {

// Whether a conversion from kind to code can keep code page 932 between them: the text's UTF-8
// would only be turned back into the code page 932 it came from, so AppendCp932Canonical gives
// the same bytes in one step.
bool KeepsCp932(KanjiCode kind, CodeType code) noexcept {
    const bool fromCp932 = kind != KanjiCode::Unicode && kind != KanjiCode::Utf8;
    return fromCp932 && code != CodeType::Unicode && code != CodeType::Utf8;
}

} // namespace

StreamConverter::StreamConverter(KanjiCode kind, CodeType code, std::string_view lineBreak,
                                 const ByteSink& sink, StreamLimits limits)
    : kind_(kind), lineBreak_(lineBreak), sink_(sink), limits_(limits), want_(limits.unit),
      cp932_(KeepsCp932(kind, code)),
      // Shift_JIS, EUC-JP and JIS go through the code page 932 tables, which the worker builds
      // while the first unit is read.
      encoder_(
          code, writer_, sink_,
          (kind != KanjiCode::Unicode && kind != KanjiCode::Utf8 && kind != KanjiCode::Ascii) ||
              (code != CodeType::Unicode && code != CodeType::Utf8),
          3, cp932_ ? PieceText::Cp932 : PieceText::Utf8) {}

bool StreamConverter::Feed(std::string_view piece) {
    input_.append(piece);
    if (input_.size() >= want_) Decode(false);
    return !ended_;
}

void StreamConverter::Finish() {
    Decode(true);
    Emit(true);
    encoder_.Finish();
}

std::size_t StreamConverter::DecodeUnit(std::string_view unit, bool last) {
    std::size_t used = unit.size();
    switch (kind_) {
    case KanjiCode::Jis83:
    case KanjiCode::Jis78: used = jis_.Feed(unit, last, sjis_); break;
    case KanjiCode::Euc: AppendEucAsSjis(unit, sjis_); break;
    case KanjiCode::Unicode:
    case KanjiCode::Utf8: AppendAsInternal(kind_, unit, text_); return used;
    default: sjis_.append(unit); break;
    }
    // The Shift_JIS of a unit may end with a lead byte that pairs with the first byte of the
    // next, as it does in the whole text: it waits for that.
    const std::size_t complete = last ? sjis_.size() : Cp932CompleteLength(sjis_);
    const std::string_view ready = std::string_view(sjis_).substr(0, complete);
    if (cp932_)
        AppendCp932Canonical(ready, text_, &unmappable_);
    else
        AppendCp932AsUtf8(ready, text_);
    sjis_.erase(0, complete);
    return used;
}

void StreamConverter::Decode(bool last) {
    if (ended_) return;
    if (!markChecked_) {
        // The byte-order mark is no text.
        const std::string_view mark = kind_ == KanjiCode::Unicode ? "\xFF\xFE"
                                      : kind_ == KanjiCode::Utf8  ? "\xEF\xBB\xBF"
                                                                  : "";
        if (input_.size() < mark.size() && !last) return;
        if (std::string_view(input_).substr(0, mark.size()) == mark) input_.erase(0, mark.size());
        markChecked_ = true;
    }
    const std::size_t cut = last ? input_.size() : InputCut(kind_, input_, limits_.longLine);
    // A long line without a place to cut is read on before it is searched again.
    want_ = cut == 0 ? input_.size() + limits_.unit : limits_.unit;
    // The last call decodes even without new input: a byte held back from the unit before
    // ends the text.
    if (cut == 0 && !last) return;
    const std::size_t used = DecodeUnit(std::string_view(input_).substr(0, cut), last);
    input_.erase(0, used);
    // A JIS byte pair that gives a zero byte ends the text, as JisToSjis ends it.
    const std::size_t zero = text_.find('\0');
    if (zero != std::string::npos) {
        text_.resize(zero);
        ended_ = true;
    }
    Emit(last || ended_);
}

void StreamConverter::Emit(bool last) {
    // The line breaks are made final first, as the whole text's are before it is encoded: the
    // encoders pair bytes across a break as they find them.  A CR at the end may be the first
    // half of a CR LF.
    std::size_t take = text_.size();
    if (!last && take > 0 && text_.back() == '\r') --take;
    const std::string_view ready = std::string_view(text_).substr(0, take);
    if (joined_.empty() && take == text_.size() && LineList::IsOwnRejoinedForm(ready, lineBreak_)) {
        std::swap(joined_, text_); // the breaks are final already: no copy
    } else {
        LineList::RejoinTo(ready, lineBreak_, joined_);
        text_.erase(0, take);
    }
    std::size_t cut = last ? joined_.size() : EncoderCut(joined_);
    // The first piece must show whether the text starts with the whole declaration line.
    if (encoderFirst_ && !last && cut <= kXmlDeclaration.size()) cut = 0;
    if (cut == 0) return;
    // The piece is handed over whole; what follows the cut starts the next one.
    tail_.assign(joined_, cut);
    joined_.resize(cut);
    joined_ = encoder_.Encode(std::move(joined_));
    joined_.assign(tail_);
    encoderFirst_ = false;
}

} // namespace qm
