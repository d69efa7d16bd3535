// InternalText: converting between the encodings of files and the program's own text, UTF-8.
#include "textio/InternalText.h"

#include "textio/AsciiRun.h"
#include "textio/ChunkWriter.h"
#include "textio/CodePage932.h"
#include "textio/NxFileUnit.h"
#include "textio/Utf8.h"

#include <cstdint>
#include <cstring>

namespace qm {
namespace {

using uchar = unsigned char;

constexpr char kReplacement[3] = {'\xEF', '\xBF', '\xBD'}; // U+FFFD

// Stores the low byte first and drops the bits above 16, so a character from U+10000 up must be
// split into two surrogates before it gets here.
inline char* PutUnit(char32_t u, char* o) noexcept {
    *o++ = static_cast<char>(u & 0xFF);
    *o++ = static_cast<char>((u >> 8) & 0xFF);
    return o;
}

} // namespace

// Scans ahead with p while run marks what is still uncopied, so well-formed text is appended in
// long blocks. The input must not lie inside out, since an append may move out's buffer while p
// and run still point into the old one.
void AppendWellFormedUtf8(std::string_view utf8, std::string& out) {
    const auto* const begin = reinterpret_cast<const uchar*>(utf8.data());
    const auto* const end = begin + utf8.size();
    const auto* p = begin;
    const auto* run = begin; // the start of the well-formed run not yet appended
    while (p < end) {
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // The common case first: a run of three-byte characters (all of Japanese) whose lead
        // byte allows any second byte, E1-EC and EE-EF.
        while (end - p >= 3 && static_cast<uchar>(*p - 0xE1) <= 0x0E && *p != 0xED &&
               (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80)
            p += 3;
        // The loop above can stop at the end, where *p must not be read, or at ASCII, which the
        // fast path takes up again.
        if (p == end || *p < 0x80) continue;
        const Utf8Piece piece = Utf8PieceAt(p, end);
        if (!piece.wellFormed) {
            out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
            out.append(kReplacement, 3);
            run = p + piece.size;
        }
        // Steps over the piece in both cases; after an ill-formed one, p and run are equal again.
        p += piece.size;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
}

void AppendUtf16LeAsUtf8(std::string_view bytes, std::string& out) {
    // A guess of one and a half bytes a unit, not a bound: ten kana need 30 bytes and this
    // reserves 19.
    out.reserve(out.size() + bytes.size() / 2 * 3 / 2 + 4);
    ChunkWriter w(out);
    char* o = w.Start();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    // Rounds up so that an odd last byte counts as a unit: five bytes give three units.
    const std::size_t count = (bytes.size() + 1) / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        const std::size_t at = 2 * i;
        return p[at] | (at + 1 < bytes.size() ? p[at + 1] << 8 : 0);
    };
    std::size_t i = 0;
    while (i < count) {
        o = w.Room(o); // at most eight bytes a step
        // The byte test is needed besides the count: seven bytes also count as four units, but an
        // eight-byte load would run past them.
        if (count - i >= 4 && 2 * i + 8 <= bytes.size()) {
            std::uint64_t v;
            std::memcpy(&v, p + 2 * i, 8);
            if ((v & 0xFF80FF80FF80FF80ULL) == 0) { // four ASCII units
                o[0] = static_cast<char>(p[2 * i]);
                o[1] = static_cast<char>(p[2 * i + 2]);
                o[2] = static_cast<char>(p[2 * i + 4]);
                o[3] = static_cast<char>(p[2 * i + 6]);
                o += 4;
                i += 4;
                continue;
            }
        }
        // From here i names the following unit, which the surrogate test looks at without
        // consuming.
        const char32_t u = unit(i++);
        if (u < 0xD800 || u > 0xDFFF) {
            o = PutUtf8(u, o);
        } else if (u <= 0xDBFF && i < count && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            o = PutUtf8(0x10000 + ((u - 0xD800) << 10) + (unit(i) - 0xDC00), o);
            ++i;
        } else {
            std::memcpy(o, kReplacement, 3); // half a pair
            o += 3;
        }
    }
    w.Finish(o);
}

void AppendUtf8AsUtf16Le(std::string_view utf8, std::string& out) {
    // Enough for any input: ASCII doubles, and no longer sequence grows.
    out.reserve(out.size() + 2 * utf8.size());
    ChunkWriter w(out);
    char* o = w.Start();
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        o = w.Room(o); // at most sixteen bytes a step
        if (end - p >= 8 && EightAscii(p)) {
            for (int k = 0; k < 8; ++k) {
                o[2 * k] = static_cast<char>(p[k]);
                o[2 * k + 1] = '\0';
            }
            o += 16;
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            o = PutUnit(*p++, o);
            continue;
        }
        const Utf8Piece piece = Utf8PieceAt(p, end);
        char32_t c = 0xFFFD;
        if (piece.wellFormed) {
            // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or
            // four bytes. E3 81 82 gives 3, then 0xC1, then U+3042.
            c = *p & (0x7F >> piece.size);
            for (std::size_t k = 1; k < piece.size; ++k) c = c << 6 | (p[k] & 0x3F);
        }
        p += piece.size;
        if (c < 0x10000) {
            o = PutUnit(c, o);
        } else {
            // U+1F600 less 0x10000 is 0xF600: the top ten bits give D83D, the low ten DE00.
            o = PutUnit(0xD800 + ((c - 0x10000) >> 10), o);
            o = PutUnit(0xDC00 + ((c - 0x10000) & 0x3FF), o);
        }
    }
    w.Finish(o);
}

void AppendAsInternal(KanjiCode kind, std::string_view bytes, std::string& out) {
    switch (kind) {
    case KanjiCode::Utf8: AppendWellFormedUtf8(bytes, out); return;
    case KanjiCode::Unicode: AppendUtf16LeAsUtf8(bytes, out); return;
    case KanjiCode::Euc: AppendCp932AsUtf8(EucToSjis(bytes), out); return;
    default: AppendCp932AsUtf8(bytes, out); return;
    }
}

void AppendEncoded(CodeType code, std::string_view utf8, std::string& out,
                   std::size_t* unmappable) {
    switch (code) {
    // Copied unchecked, so ill-formed bytes pass through here, where the UTF-16 case replaces
    // them.
    case CodeType::Utf8: out.append(utf8); return;
    case CodeType::Unicode: AppendUtf8AsUtf16Le(utf8, out); return;
    case CodeType::Sjis: AppendUtf8AsCp932(utf8, out, unmappable); return;
    // Both steps add to the same count: the first for characters code page 932 lacks, the second
    // for those JIS X 0208 lacks. A "?" from the first is plain ASCII to the second and is not
    // counted twice.
    case CodeType::Jis: AppendSjisAsJis(Utf8ToCp932(utf8, unmappable), out, unmappable); return;
    case CodeType::Euc: AppendSjisAsEuc(Utf8ToCp932(utf8, unmappable), out, unmappable); return;
    }
}

} // namespace qm
