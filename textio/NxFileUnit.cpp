// NxFileUnit: reading text files of any supported encoding into line lists, and writing them.
#include "textio/NxFileUnit.h"

#include "textio/CodePage932.h"
#include "textio/Cp932Char.h"
#include "textio/FileBytes.h"
#include "textio/Utf8.h"
#include "textio/XmlDeclaration.h"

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

std::u16string Utf16LeUnits(std::string_view bytes) {
    std::u16string u;
    u.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t unit =
            static_cast<char16_t>(static_cast<uchar>(bytes[i]) | (At(bytes, i + 1) << 8));
        if (unit == 0) break;
        u.push_back(unit);
    }
    return u;
}

} // namespace

const char* const kBinaryRefusalText =
    "テキストファイルではないか，不明なファイルタイプです。\r\n"
    "データ損失の危険を避けるため，開きません。適切なアプリケーションか，バイナリエディタをご利用"
    "ください。";

std::string_view XmlEncodingName(CodeType code) noexcept {
    switch (code) {
    case CodeType::Sjis: return "Windows-31J";
    case CodeType::Euc: return "EUC-JP";
    case CodeType::Jis: return "ISO-2022-JP";
    case CodeType::Unicode:
    case CodeType::Utf8: break;
    }
    return {};
}

const char* EncodingName(CodeType code) noexcept {
    switch (code) {
    case CodeType::Unicode: return "UTF-16";
    case CodeType::Utf8: return "UTF-8";
    case CodeType::Sjis: return "Shift_JIS";
    case CodeType::Jis: return "ISO-2022-JP";
    case CodeType::Euc: return "EUC-JP";
    }
    return "";
}

std::string UnmappableText(std::size_t count, CodeType code) {
    return std::to_string(count) + (count == 1 ? " character had no " : " characters had no ") +
           EncodingName(code) + " form and became \"?\"";
}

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

void TNxFileUnit::SetCode(KanjiCode kind, const char* name) {
    CodeKind = static_cast<int>(kind);
    CodeName = name;
}

void TNxFileUnit::SetCode(KanjiCode kind) {
    SetCode(kind, KanjiCodeName(kind));
}

void TNxFileUnit::NoteReturn(std::string_view text) {
    const LineBreak first = FirstBreak(text).value_or(LineBreak::CrLf);
    ReturnKind = CodeOf(first);
    ReturnName = NameOf(first);
}

KanjiCode TNxFileUnit::DetectFromHead(std::string_view head, std::size_t fileSize) {
    const std::string_view sample = UpToZero(head.substr(0, kSampleSize));
    const KanjiCode k = DetectKanjiCode(sample);
    NoteReturn(sample);
    KanjiCode kind;
    const char* name;
    if (fileSize >= 2 && StartsWith(head, "\xFF\xFE")) {
        kind = KanjiCode::Unicode;
        name = KanjiCodeName(kind);
        // The break is told by the text's units, not by its bytes (CR is 0D 00).
        const int ret = Utf16Return(head);
        NoteReturn(ret == ReturnNone ? std::string_view() : LineBreakOf(ret));
    } else if (LooksLikeUtf8(head, fileSize) || LooksLikeUtf8PastWindow(head, sample, fileSize)) {
        kind = KanjiCode::Utf8;
        name = KanjiCodeName(kind);
    } else if (HasZeroInWindow(head, fileSize)) {
        kind = KanjiCode::Binary;
        name = KanjiCodeName(kind);
    } else {
        kind = SampleKind(k, sample, name);
    }
    SetCode(kind, name);
    return kind;
}

KanjiCode TNxFileUnit::SampleKind(KanjiCode k, std::string_view sample, const char*& name) {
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

// A text whose first sample is pure ASCII is decided by the sample that starts at its first
// deciding byte: the UTF-8 test of such a sample accepts every valid sequence length, and the
// Japanese detector then settles the rest as it would for a first sample.
KanjiCode TNxFileUnit::DetectLate(std::string_view late, bool endOfFile) {
    KanjiCode kind = KanjiCode::Utf8;
    const char* name = KanjiCodeName(kind);
    if (!StartsAsUtf8(late, DetectWindow, endOfFile)) {
        const std::string_view sample = UpToZero(late);
        kind = SampleKind(DetectKanjiCode(sample), sample, name);
    }
    SetCode(kind, name);
    return kind;
}

KanjiCode TNxFileUnit::DetectBytes(std::string_view bytes) {
    const KanjiCode kind = DetectFromHead(bytes, bytes.size());
    if (!ReadsOn(kind, bytes)) return kind;
    LateSampleFinder finder;
    finder.Feed(bytes.substr(kSampleSize, kReadOnLimit));
    if (!finder.Found()) return kind;
    // The finder had all the rest: a short sample ends with the text.
    return DetectLate(finder.Sample(), finder.Sample().size() < kSampleSize);
}

KanjiCode TNxFileUnit::DetectFile(const std::string& fileName) {
    // One pass over one open file, so that a pipe is read once: the sample first, then, when it
    // decides nothing, on from its end.
    std::string head;
    LateSampleFinder finder;
    bool readOn = false, endOfFile = true;
    std::size_t past = 0; // bytes read past the sample
    KanjiCode kind = KanjiCode::Ascii;
    ReadFilePieces(fileName, [&](std::string_view piece) {
        if (!readOn) {
            const std::size_t take = std::min(piece.size(), kSampleSize - head.size());
            head.append(piece.substr(0, take));
            piece.remove_prefix(take);
            if (head.size() < kSampleSize) return true;
            // A whole sample decides as it would for any file at least as long.
            kind = DetectFromHead(head, head.size());
            if (!ReadsOn(kind, head)) return false;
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
    if (!readOn) return head.size() < kSampleSize ? DetectFromHead(head, head.size()) : kind;
    if (!finder.Found()) return kind;
    // The sample reaches the end of the file when it is short (the finder wanted more).
    return DetectLate(finder.Sample(), endOfFile && finder.Sample().size() < kSampleSize);
}

// The text of bytes read as kind, in code page 932: a view of bytes itself when nothing needs
// converting, otherwise of converted.  Records the kind and the first line break.
std::string_view TNxFileUnit::Decode(KanjiCode kind, std::string_view bytes,
                                     std::string& converted) {
    Unmappable = 0;
    if (kind == KanjiCode::Unicode) {
        SetCode(KanjiCode::Unicode);
        if (StartsWith(bytes, "\xFF\xFE")) bytes.remove_prefix(2);
        const std::u16string units = Utf16LeUnits(bytes);
        converted = Utf16ToCp932(units, &Unmappable);
        NoteReturn(converted);
        return converted;
    }
    if (kind == KanjiCode::Utf8 && StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string_view read = UpToZero(bytes);
    KanjiCode code = kind;
    std::string_view text = read;
    switch (kind) {
    case KanjiCode::Utf8: text = converted = Utf8ToCp932(read, &Unmappable); break;
    case KanjiCode::Jis83:
    case KanjiCode::Jis78:
        code = KanjiCode::Jis83;
        text = converted = JisToSjis(read);
        break;
    case KanjiCode::Euc: text = converted = EucToSjis(read); break;
    case KanjiCode::Ascii: break;
    default: code = KanjiCode::Sjis; break;
    }
    SetCode(code);
    NoteReturn(read);
    return text;
}

// Detects the kind of bytes; false, after telling the handler, when they are refused as binary.
bool TNxFileUnit::Accept(std::string_view bytes, KanjiCode& kind) {
    kind = DetectBytes(bytes);
    // The reading stops at a zero byte (a zero unit in UTF-16): a file with text after one is
    // refused like a binary file rather than read in part.
    if (kind != KanjiCode::Binary && !LosesTextAtZero(kind, bytes)) return true;
    Refuse();
    return false;
}

void TNxFileUnit::Refuse() {
    SetCode(KanjiCode::Binary);
    if (onRefuse_) onRefuse_(kBinaryRefusalText);
}

bool TNxFileUnit::LoadBytesRejoined(std::string_view bytes, std::string_view lineBreak,
                                    std::string& text) {
    KanjiCode kind;
    if (!Accept(bytes, kind)) return false;
    std::string converted;
    text = LineList::Rejoin(Decode(kind, bytes, converted), lineBreak);
    return true;
}

bool TNxFileUnit::LoadBytes(std::string_view bytes, LineList& lines) {
    KanjiCode kind;
    if (!Accept(bytes, kind)) return false;
    std::string converted;
    lines.SetText(Decode(kind, bytes, converted));
    return true;
}

bool TNxFileUnit::LoadFile(const std::string& fileName, LineList& lines) {
    const MappedFile file(fileName, ZeroScreen(true, false));
    if (file.GivenUp()) {
        Refuse();
        return false;
    }
    return LoadBytes(file.View(), lines);
}

bool TNxFileUnit::LoadFileRejoined(const std::string& fileName, std::string_view lineBreak,
                                   std::string& text) {
    const MappedFile file(fileName, ZeroScreen(true, false));
    if (file.GivenUp()) {
        Refuse();
        return false;
    }
    return LoadBytesRejoined(file.View(), lineBreak, text);
}

bool TNxFileUnit::LoadAs(KanjiCode kind, const std::string& fileName, LineList& lines) {
    const MappedFile file(fileName, ZeroScreen(false, kind == KanjiCode::Unicode));
    if (file.GivenUp() || LosesTextAtZero(kind, file.View())) {
        Refuse();
        return false;
    }
    std::string converted;
    lines.SetText(Decode(kind, file.View(), converted));
    return true;
}

bool TNxFileUnit::LoadUnicode(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Unicode, f, l);
}
bool TNxFileUnit::LoadUtf8(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Utf8, f, l);
}
bool TNxFileUnit::LoadSjis(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Sjis, f, l);
}
bool TNxFileUnit::LoadJis(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Jis83, f, l);
}
bool TNxFileUnit::LoadEuc(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Euc, f, l);
}

std::string TNxFileUnit::Encode(CodeType code, const LineList& lines, int returnType) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return {};
    return EncodeJoined(code, lines.Join(LineBreakOf(returnType)));
}

// The steps every encoding shares: names the encoding in an XML declaration and records the
// kind and first break of what is written.  False for an unknown code.
bool TNxFileUnit::Prepare(CodeType code, std::string& text) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return false;
    const std::string_view xmlName = XmlEncodingName(code);
    if (!xmlName.empty()) NameXmlEncoding(text, xmlName);
    // The encodings keep every CR and LF where the text had it, so the text tells the break.
    NoteReturn(text);
    UnmappableWritten = 0;
    switch (code) {
    case CodeType::Unicode: SetCode(KanjiCode::Unicode); break;
    case CodeType::Utf8: SetCode(KanjiCode::Utf8); break;
    case CodeType::Jis: SetCode(KanjiCode::Jis83); break;
    case CodeType::Euc: SetCode(KanjiCode::Euc); break;
    case CodeType::Sjis: SetCode(KanjiCode::Sjis); break;
    }
    return true;
}

std::string TNxFileUnit::EncodeJoined(CodeType code, std::string text) {
    if (!Prepare(code, text)) return {};
    switch (code) {
    case CodeType::Unicode: return Cp932ToUtf16LeBytes(text, true);
    case CodeType::Utf8: return Cp932ToUtf8(text, true);
    case CodeType::Jis: return SjisToJis(text, &UnmappableWritten);
    case CodeType::Euc: return SjisToEuc(text, &UnmappableWritten);
    case CodeType::Sjis: break;
    }
    return text;
}

namespace {

// Calls f on pieces of text of about kChunk bytes, each ending after a CR or LF (a character
// boundary, since neither byte stands inside a double-byte character) or, in a line longer
// than that, after a whole character.
template <class F> void ForEachChunk(std::string_view text, F&& f) {
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t from = 0;
    while (text.size() - from > kChunk) {
        std::size_t end = text.substr(from, kChunk).find_last_of("\r\n");
        if (end == std::string_view::npos) {
            end = from;
            while (end < from + kChunk) end += CharLength(text, end);
        } else {
            end += from + 1;
        }
        f(text.substr(from, end - from));
        from = end;
    }
    f(text.substr(from));
}

} // namespace

void TNxFileUnit::EncodeJoinedTo(CodeType code, std::string text, const ByteSink& sink) {
    if (!Prepare(code, text)) return;
    switch (code) {
    case CodeType::Unicode:
        sink("\xFF\xFE");
        ForEachChunk(text,
                     [&](std::string_view piece) { sink(Cp932ToUtf16LeBytes(piece, false)); });
        return;
    case CodeType::Utf8:
        sink("\xEF\xBB\xBF");
        ForEachChunk(text, [&](std::string_view piece) { sink(Cp932ToUtf8(piece, false)); });
        return;
    case CodeType::Jis: sink(SjisToJis(text, &UnmappableWritten)); return;
    case CodeType::Euc: sink(SjisToEuc(text, &UnmappableWritten)); return;
    case CodeType::Sjis: sink(text); return;
    }
}

void TNxFileUnit::Save(CodeType code, const std::string& fileName, const LineList& lines,
                       int returnType) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    SaveJoined(code, fileName, lines.Join(LineBreakOf(returnType)));
}

void TNxFileUnit::SaveJoined(CodeType code, const std::string& fileName, std::string joined) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    WriteKeepingFields(
        fileName, [&](const ByteSink& sink) { EncodeJoinedTo(code, std::move(joined), sink); });
}

void TNxFileUnit::WriteKeepingFields(const std::string& fileName, const ByteProducer& produce) {
    // The fields describe the last file written: keep the old ones when the write fails.
    const TNxFileUnit before = *this;
    try {
        WriteFileAtomically(fileName, produce);
    } catch (...) {
        CodeKind = before.CodeKind;
        CodeName = before.CodeName;
        ReturnKind = before.ReturnKind;
        ReturnName = before.ReturnName;
        UnmappableWritten = before.UnmappableWritten;
        throw;
    }
}

void TNxFileUnit::SaveUnicode(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Unicode, f, l, r);
}
void TNxFileUnit::SaveUtf8(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Utf8, f, l, r);
}
void TNxFileUnit::SaveSjis(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Sjis, f, l, r);
}
void TNxFileUnit::SaveJis(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Jis, f, l, r);
}
void TNxFileUnit::SaveEuc(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Euc, f, l, r);
}

} // namespace qm
