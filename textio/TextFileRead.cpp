// TextFileRead: reading a text file of any supported encoding into the program's text.
#include "textio/TextFileRead.h"

#include "textio/AsciiRun.h"
#include "textio/CodePage932.h"
#include "textio/FileBytes.h"
#include "textio/InternalText.h"
#include "textio/LineList.h"
#include "textio/Utf8.h"

#include <algorithm>

namespace qm {
namespace {

using uchar = unsigned char;

constexpr std::size_t kSampleSize = 2049;

inline uchar At(std::string_view s, std::size_t i) noexcept {
    return i < s.size() ? static_cast<uchar>(s[i]) : 0;
}

std::string_view UpToZero(std::string_view s) noexcept {
    const std::size_t z = s.find('\0');
    return z == std::string_view::npos ? s : s.substr(0, z);
}

bool StartsWith(std::string_view s, std::string_view prefix) noexcept {
    return s.substr(0, prefix.size()) == prefix;
}

// The first test of UTF-8 without a mark, by its window alone: only three-byte sequences
// count, and a window of pure ASCII does not pass.  `head` holds at least the window and the two
// bytes a sequence may reach past it; fileSize is the size of the whole file.
bool WindowHasOnlyThreeByteUtf8(std::string_view head, std::size_t fileSize) noexcept {
    if (fileSize <= 5) return false;
    const std::size_t limit = std::min(DetectWindow, fileSize - 5); // last 1-based position
    bool valid = false;
    std::size_t p = 0; // 0-based
    while (p < limit) {
        const uchar b = At(head, p);
        if (b < 0x80) {
            ++p;
            continue;
        }
        const uchar c1 = At(head, p + 1), c2 = At(head, p + 2);
        const bool tail2 = c2 >= 0x80 && c2 <= 0xBF;
        if (b == 0xE0 && c1 >= 0xA0 && c1 <= 0xBF && tail2) {
            valid = true;
        } else if (b >= 0xE1 && b <= 0xEF && c1 >= 0x80 && c1 <= 0xBF && tail2) {
            valid = true;
        } else {
            return false;
        }
        p += 3;
    }
    return valid;
}

// A zero byte within the window (never in the last five bytes of the file) means binary.
bool HasZeroInWindow(std::string_view head, std::size_t fileSize) noexcept {
    if (fileSize <= 5) return false;
    const std::size_t limit = std::min({DetectWindow, fileSize - 5, head.size()});
    return head.substr(0, limit).find('\0') != std::string_view::npos;
}

// Whether every sequence of text that starts in its first `limit` bytes is a well-formed UTF-8
// character of two, three or four bytes, and there is at least one.  A sequence cut by the end
// of the file fails; one cut by the end of the text while the file goes on does not count.
bool StartsAsUtf8(std::string_view text, std::size_t limit, bool endOfFile) noexcept {
    bool valid = false;
    std::size_t p = 0;
    while (p < std::min(limit, text.size())) {
        const uchar b = At(text, p);
        if (b < 0x80) {
            ++p;
            continue;
        }
        const auto* start = reinterpret_cast<const uchar*>(text.data());
        const Utf8Piece piece = Utf8PieceAt(start + p, start + text.size());
        if (piece.length == 0) return false;
        if (p + piece.length > text.size()) return valid && !endOfFile;
        if (!piece.wellFormed) return false;
        valid = true;
        p += piece.length;
    }
    return valid;
}

// UTF-8 without a mark: the window has only three-byte sequences, or the whole sample (the
// first kSampleSize bytes, cut at a zero byte) is well-formed UTF-8 with sequences of any
// length.  Either needs at least one sequence.
bool LooksLikeUtf8(std::string_view head, std::size_t fileSize) noexcept {
    if (fileSize >= 3 && StartsWith(head, "\xEF\xBB\xBF")) return true;
    if (WindowHasOnlyThreeByteUtf8(head, fileSize)) return true;
    // A whole sample may end inside a character that the file goes on with; a shorter one ends
    // with the text or at a zero byte.
    const std::string_view sample = UpToZero(head.substr(0, kSampleSize));
    return StartsAsUtf8(sample, sample.size(), sample.size() < kSampleSize);
}

// UTF-8 whose first non-ASCII byte lies past the UTF-8 test's window but inside the sample: the
// window, pure ASCII, decided nothing, so the test of a late sample runs from that byte.  A
// sequence cut where a whole sample ends is not cut by the end of the file.
bool LooksLikeUtf8PastWindow(std::string_view head, std::string_view sample,
                             std::size_t fileSize) noexcept {
    if (fileSize <= 5) return false;
    const std::size_t window = std::min(DetectWindow, fileSize - 5);
    std::size_t q = 0;
    while (q < sample.size() && static_cast<uchar>(sample[q]) < 0x80) ++q;
    if (q >= sample.size() || q < window) return false;
    return StartsAsUtf8(head.substr(q), DetectWindow, head.size() != kSampleSize);
}

// Finds the late sample of a text whose first sample is pure ASCII: the kSampleSize bytes from
// the first byte that can decide (a byte of 0x80 or above, or a JIS escape ESC $ B, ESC $ @ or
// ESC ( I).  The text is fed in pieces; a zero byte before that ends the search, as the first
// sample would have been cut there.
class LateSampleFinder {
public:
    // Takes the next piece; false once nothing more is needed.
    bool Feed(std::string_view piece) {
        if (found_) {
            sample_.append(piece.substr(0, kSampleSize - sample_.size()));
            return sample_.size() < kSampleSize;
        }
        std::string text = carry_;
        text.append(piece);
        carry_.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const uchar b = static_cast<uchar>(text[i]);
            if (b == 0) return false;
            if (b == 0x1B) {
                if (i + 2 >= text.size()) { // the escape may go on in the next piece
                    carry_ = text.substr(i);
                    return true;
                }
                // ESC $ B, ESC $ @ and ESC ( I mark JIS.
                const bool kanji = text[i + 1] == '$' && (text[i + 2] == 'B' || text[i + 2] == '@');
                if (!kanji && !(text[i + 1] == '(' && text[i + 2] == 'I')) continue;
            } else if (b < 0x80) {
                continue;
            }
            found_ = true;
            sample_ = text.substr(i, kSampleSize);
            return sample_.size() < kSampleSize;
        }
        return true;
    }
    bool Found() const noexcept { return found_; }
    std::string_view Sample() const noexcept { return sample_; }

private:
    bool found_ = false;
    std::string carry_;
    std::string sample_;
};

// The first sample decided nothing: it is a whole sample of ASCII without a zero byte (a zero
// would have ended the text's sample), and its kind came out ASCII.
bool ReadsOn(KanjiCode kind, std::string_view head) noexcept {
    if (kind != KanjiCode::Ascii || head.size() < kSampleSize) return false;
    for (std::size_t i = 0; i < kSampleSize; ++i)
        if (head[i] == '\0' || static_cast<uchar>(head[i]) >= 0x80) return false;
    return true;
}

// How far past the sample detection reads on at most, in a file and in bytes alike: an
// endless pipe of ASCII must not keep it reading for ever.
constexpr std::size_t kReadOnLimit = 64u << 20;

// The kind of the break that first ends a line of UTF-16 little-endian text (after the mark),
// up to the first zero unit.
int Utf16Return(std::string_view bytes) noexcept {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = At(bytes, i) | (At(bytes, i + 1) << 8);
        if (unit == 0) break;
        if (unit == '\n') return ReturnLf;
        if (unit == '\r')
            return (At(bytes, i + 2) == '\n' && At(bytes, i + 3) == 0) ? ReturnCrLf : ReturnCr;
    }
    return ReturnNone;
}

// Whether reading bytes as kind would lose text at a zero byte: any zero byte in a byte-coded
// text (the text would end there), a zero unit followed by anything but zero units in UTF-16.
bool LosesTextAtZero(KanjiCode kind, std::string_view bytes) noexcept {
    if (kind != KanjiCode::Unicode) return bytes.find('\0') != std::string_view::npos;
    // The units start after the mark.  Blocks of 16 units are tested without a branch per
    // unit; the block holding the first zero unit is then walked.
    const std::size_t units = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2;
    const char* p = bytes.data() + 2;
    std::size_t i = 0;
    for (; i + 16 <= units; i += 16) {
        bool zero = false;
        for (std::size_t k = 0; k < 16; ++k) zero |= (p[2 * (i + k)] | p[2 * (i + k) + 1]) == 0;
        if (zero) break;
    }
    for (; i < units; ++i) {
        if ((p[2 * i] | p[2 * i + 1]) == 0)
            return bytes.find_first_not_of('\0', 2 + 2 * i) != std::string_view::npos;
    }
    return false;
}

// Whether a piece of an input holds a zero byte, or in UTF-16 a zero unit (units start at even
// offsets of the input).
bool HoldsZero(const InputPiece& piece, bool utf16) noexcept {
    const std::string_view b = piece.bytes;
    if (!utf16) return b.find('\0') != std::string_view::npos;
    for (std::size_t i = piece.offset % 2; i + 1 < b.size(); i += 2)
        if (b[i] == '\0' && b[i + 1] == '\0') return true;
    return false;
}

// Gives up, while it is read, an input that is refused as binary whatever follows, so that a
// huge or endless one is not read whole first.  Any zero byte refuses a text that is not
// UTF-16, so a piece that holds one decides at once.  In UTF-16 a zero unit refuses only when
// text follows it; a pipe or device in which more input follows a zero unit is given up too,
// since what follows is either such text or zero units that may never end.
class ZeroScreen {
public:
    // detecting: the kind is to be detected, and the UTF-16 mark tells UTF-16; otherwise the
    // input is read as UTF-16 exactly when utf16 is true.
    ZeroScreen(bool detecting, bool utf16) noexcept : detecting_(detecting), utf16_(utf16) {}

    bool operator()(const InputPiece& piece) noexcept {
        if (detecting_ && piece.offset == 0) utf16_ = StartsWith(piece.bytes, "\xFF\xFE");
        if (!utf16_) return !HoldsZero(piece, false);
        return piece.sized || !piece.more || !HoldsZero(piece, true);
    }

private:
    bool detecting_;
    bool utf16_;
};

// The bytes of UTF-16 little-endian text up to its first zero unit (an odd last byte is a unit
// whose high byte is zero).
std::string_view UpToZeroUnit(std::string_view bytes) noexcept {
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        if (bytes[i] == '\0' && (i + 1 == bytes.size() || bytes[i + 1] == '\0'))
            return bytes.substr(0, i);
    return bytes;
}

// Whether text holds only bytes below 0x80.
bool IsAscii(std::string_view text) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (!EightAscii(text.data() + i)) return false;
    for (; i < text.size(); ++i)
        if (static_cast<uchar>(text[i]) >= 0x80) return false;
    return true;
}

// The first break of text, CR LF when it has none.
LineBreak FirstBreakOrCrLf(std::string_view text) noexcept {
    return FirstBreak(text).value_or(LineBreak::CrLf);
}

KanjiCode SampleKind(KanjiCode k, std::string_view sample, const char*& name) {
    KanjiCode kind;
    if ((k == KanjiCode::Euc || k == KanjiCode::EucOrSjis) && !CouldBeEuc(sample) &&
        CouldBeSjis(sample)) {
        // Bytes that EUC-JP never has, all in their places in Shift_JIS (an extension kanji of
        // code page 932 at the start looks like EUC-JP to the scan).
        kind = KanjiCode::Sjis;
        name = KanjiCodeName(kind);
    } else if (k == KanjiCode::EucOrSjis) {
        kind = ResolveEucOrSjis(sample) ? KanjiCode::Euc : KanjiCode::Sjis;
        name = KanjiCodeName(kind);
    } else if (k == KanjiCode::Binary) {
        // A control byte other than zero: most likely Shift_JIS with stray bytes.
        kind = KanjiCode::Sjis;
        name = "UnKnown(SJIS?)";
    } else {
        kind = k;
        name = KanjiCodeName(k);
    }
    return kind;
}

// What the first sample tells: head holds the first bytes of a text of fileSize bytes, at least
// kSampleSize of them when the text has that many.
TextKind KindFromHead(std::string_view head, std::size_t fileSize) {
    const std::string_view sample = UpToZero(head.substr(0, kSampleSize));
    const KanjiCode k = DetectKanjiCode(sample);
    TextKind found;
    found.firstBreak = FirstBreakOrCrLf(sample);
    if (fileSize >= 2 && StartsWith(head, "\xFF\xFE")) {
        found.kind = KanjiCode::Unicode;
        found.name = KanjiCodeName(found.kind);
        // The break is told by the text's units, not by its bytes (CR is 0D 00).
        found.firstBreak = LineBreakFromCode(Utf16Return(head));
    } else if (LooksLikeUtf8(head, fileSize) || LooksLikeUtf8PastWindow(head, sample, fileSize)) {
        found.kind = KanjiCode::Utf8;
        found.name = KanjiCodeName(found.kind);
    } else if (HasZeroInWindow(head, fileSize)) {
        found.kind = KanjiCode::Binary;
        found.name = KanjiCodeName(found.kind);
    } else {
        found.kind = SampleKind(k, sample, found.name);
    }
    return found;
}

// A text whose first sample is pure ASCII is decided by the sample that starts at its first
// deciding byte: the UTF-8 test of such a sample accepts every valid sequence length, and the
// Japanese detector then settles the rest as it would for a first sample.  The first break
// stays the first sample's.
TextKind KindFromLateSample(TextKind found, std::string_view late, bool endOfFile) {
    found.kind = KanjiCode::Utf8;
    found.name = KanjiCodeName(found.kind);
    if (!StartsAsUtf8(late, DetectWindow, endOfFile)) {
        const std::string_view sample = UpToZero(late);
        found.kind = SampleKind(DetectKanjiCode(sample), sample, found.name);
    }
    return found;
}

// The text of bytes read as kind, in the program's UTF-8: a view of bytes itself when nothing
// needs converting (ASCII, well-formed UTF-8), otherwise of converted.  Sets read's kind, name
// and first break.
std::string_view Decode(KanjiCode kind, std::string_view bytes, std::string& converted,
                        TextRead& read) {
    if (kind == KanjiCode::Unicode) {
        read.kind = KanjiCode::Unicode;
        read.kindName = KanjiCodeName(read.kind);
        if (StartsWith(bytes, "\xFF\xFE")) bytes.remove_prefix(2);
        AppendUtf16LeAsUtf8(UpToZeroUnit(bytes), converted);
        read.firstBreak = FirstBreakOrCrLf(converted);
        return converted;
    }
    if (kind == KanjiCode::Utf8 && StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string_view raw = UpToZero(bytes);
    KanjiCode code = kind;
    std::string_view text = raw;
    switch (kind) {
    case KanjiCode::Utf8:
        if (!IsWellFormedUtf8(raw)) {
            AppendWellFormedUtf8(raw, converted);
            text = converted;
        }
        break;
    case KanjiCode::Jis83:
    case KanjiCode::Jis78:
        code = KanjiCode::Jis83;
        AppendCp932AsUtf8(JisToSjis(raw), converted);
        text = converted;
        break;
    case KanjiCode::Euc:
        AppendAsInternal(KanjiCode::Euc, raw, converted);
        text = converted;
        break;
    default:
        // ASCII as far as detection looked; a byte of 0x80 or above further on is read as code
        // page 932, as Shift_JIS is.
        if (kind != KanjiCode::Ascii) code = KanjiCode::Sjis;
        if (!IsAscii(raw)) {
            AppendCp932AsUtf8(raw, converted);
            text = converted;
        }
        break;
    }
    read.kind = code;
    read.kindName = KanjiCodeName(code);
    read.firstBreak = FirstBreakOrCrLf(raw);
    return text;
}

// Reads bytes known to be text of kind: decoded, every break made lineBreak (kept as it stands
// when lineBreak is empty).
TextRead DecodeRejoined(KanjiCode kind, std::string_view bytes, std::string_view lineBreak) {
    TextRead read;
    std::string converted;
    const std::string_view text = Decode(kind, bytes, converted, read);
    if (!lineBreak.empty())
        read.text = LineList::Rejoin(text, lineBreak);
    else if (!converted.empty() && text.data() == converted.data())
        read.text = std::move(converted); // the decoded text is taken over, not copied
    else
        read.text = std::string(text);
    return read;
}

} // namespace

const char* const kBinaryRefusalText =
    "テキストファイルではないか，不明なファイルタイプです。\r\n"
    "データ損失の危険を避けるため，開きません。適切なアプリケーションか，バイナリエディタをご利用"
    "ください。";

BinaryFileRefused::BinaryFileRefused(std::optional<LineBreak> seen)
    : std::runtime_error(kBinaryRefusalText), seen_(seen) {}

const char* KanjiCodeName(KanjiCode kind) noexcept {
    switch (kind) {
    case KanjiCode::Ascii: return "ASCII";
    case KanjiCode::Binary: return "BINARY";
    case KanjiCode::Jis83: return "JIS83";
    case KanjiCode::Jis78: return "JIS78";
    case KanjiCode::Euc: return "EUC";
    case KanjiCode::Sjis: return "SJIS";
    case KanjiCode::EucOrSjis: return "";
    case KanjiCode::Unicode: return "Unicode";
    case KanjiCode::Utf8: return "UTF";
    }
    return "";
}

TextKind DetectTextKind(std::string_view bytes) {
    const TextKind found = KindFromHead(bytes, bytes.size());
    if (!ReadsOn(found.kind, bytes)) return found;
    LateSampleFinder finder;
    finder.Feed(bytes.substr(kSampleSize, kReadOnLimit));
    if (!finder.Found()) return found;
    // The finder had all the rest: a short sample ends with the text.
    return KindFromLateSample(found, finder.Sample(), finder.Sample().size() < kSampleSize);
}

TextKind DetectFileKind(const std::string& fileName) {
    // One pass over one open file, so that a pipe is read once: the sample first, then, when it
    // decides nothing, on from its end.
    std::string head;
    LateSampleFinder finder;
    bool readOn = false, endOfFile = true;
    std::size_t past = 0; // bytes read past the sample
    TextKind found;
    ReadFilePieces(fileName, [&](std::string_view piece) {
        if (!readOn) {
            const std::size_t take = std::min(piece.size(), kSampleSize - head.size());
            head.append(piece.substr(0, take));
            piece.remove_prefix(take);
            if (head.size() < kSampleSize) return true;
            // A whole sample decides as it would for any file at least as long.
            found = KindFromHead(head, head.size());
            if (!ReadsOn(found.kind, head)) return false;
            readOn = true;
        }
        piece = piece.substr(0, kReadOnLimit - past);
        past += piece.size();
        if (!finder.Feed(piece)) {
            endOfFile = false;
            return false;
        }
        return finder.Found() || past < kReadOnLimit;
    });
    if (!readOn) return head.size() < kSampleSize ? KindFromHead(head, head.size()) : found;
    if (!finder.Found()) return found;
    // The sample reaches the end of the file when it is short (the finder wanted more).
    return KindFromLateSample(found, finder.Sample(),
                              endOfFile && finder.Sample().size() < kSampleSize);
}

TextRead ReadTextBytes(std::string_view bytes, std::string_view lineBreak) {
    const TextKind found = DetectTextKind(bytes);
    // The reading stops at a zero byte (a zero unit in UTF-16): a text with more after one is
    // refused like a binary file rather than read in part.
    if (found.kind == KanjiCode::Binary || LosesTextAtZero(found.kind, bytes))
        throw BinaryFileRefused(found.firstBreak);
    return DecodeRejoined(found.kind, bytes, lineBreak);
}

TextRead ReadTextFile(const std::string& fileName, std::string_view lineBreak) {
    const MappedFile file(fileName, ZeroScreen(true, false));
    if (file.GivenUp()) throw BinaryFileRefused();
    return ReadTextBytes(file.View(), lineBreak);
}

TextRead ReadTextFileAs(KanjiCode kind, const std::string& fileName, std::string_view lineBreak) {
    const MappedFile file(fileName, ZeroScreen(false, kind == KanjiCode::Unicode));
    if (file.GivenUp() || LosesTextAtZero(kind, file.View())) throw BinaryFileRefused();
    return DecodeRejoined(kind, file.View(), lineBreak);
}

} // namespace qm
