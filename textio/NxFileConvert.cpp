// NxFileConvert: TNxFileUnit::ConvertFile, converting a file to another encoding a piece at a
// time, with the result LoadFile and then Save would give.
#include "textio/NxFileUnit.h"
#include "textio/StreamConvert.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace qm {
namespace {

using uchar = unsigned char;

// Whether text after a zero byte (in UTF-16, a zero unit) would be lost, told a piece at a time
// as LosesTextAtZero tells it of the whole file.
class ZeroScan {
public:
    explicit ZeroScan(bool utf16) : utf16_(utf16) {}

    // False once the answer is known.
    bool Feed(std::string_view piece) {
        if (!utf16_) {
            loses_ = std::memchr(piece.data(), 0, piece.size()) != nullptr;
            return !loses_;
        }
        if (zeroUnit_) return !(loses_ = piece.find_first_not_of('\0') != std::string_view::npos);
        std::size_t i = 0;
        // The byte-order mark, and a byte left over from the last piece, come first.
        for (; i < piece.size() && markLeft_ > 0; ++i) --markLeft_;
        if (i < piece.size() && odd_) {
            odd_ = false;
            if (low_ == '\0' && piece[i] == '\0') {
                zeroUnit_ = true;
                return Feed(piece.substr(i + 1));
            }
            ++i;
        }
        // Four units at a time: a word has a zero unit when one of its 16-bit lanes is zero.
        for (; i + 8 <= piece.size(); i += 8) {
            std::uint64_t v;
            std::memcpy(&v, piece.data() + i, 8);
            if (((v - 0x0001000100010001ULL) & ~v & 0x8000800080008000ULL) != 0) break;
        }
        for (; i + 2 <= piece.size(); i += 2) {
            if (piece[i] == '\0' && piece[i + 1] == '\0') {
                zeroUnit_ = true;
                return Feed(piece.substr(i + 2));
            }
        }
        if (i < piece.size()) {
            low_ = piece[i];
            odd_ = true;
        }
        return true;
    }
    bool Loses() const noexcept { return loses_; }

private:
    bool utf16_;
    bool loses_ = false;
    bool zeroUnit_ = false;
    bool odd_ = false; // low_ holds the first byte of a unit
    char low_ = 0;
    std::size_t markLeft_ = 2; // bytes of the byte-order mark not yet passed
};

bool FileLosesTextAtZero(KanjiCode kind, const std::string& path) {
    ZeroScan scan(kind == KanjiCode::Unicode);
    ReadFilePieces(path, [&](std::string_view piece) { return scan.Feed(piece); });
    return scan.Loses();
}

// The kind a file read as kind is recorded as: JIS78 reads as JIS83, an unknown kind as SJIS.
KanjiCode RecordedKind(KanjiCode kind) noexcept {
    switch (kind) {
    case KanjiCode::Jis78: return KanjiCode::Jis83;
    case KanjiCode::Unicode:
    case KanjiCode::Utf8:
    case KanjiCode::Jis83:
    case KanjiCode::Euc:
    case KanjiCode::Ascii: return kind;
    default: return KanjiCode::Sjis;
    }
}

} // namespace

bool TNxFileUnit::ConvertFile(const std::string& fileName, CodeType code,
                              std::string_view lineBreak, const ByteSink& sink) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return true;
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // A pipe or device can be read only once: it is read whole.
        std::string text;
        if (!LoadFileRejoined(fileName, lineBreak, text)) return false;
        TNxFileUnit writer;
        writer.EncodeJoinedTo(code, std::move(text), sink);
        UnmappableWritten = writer.UnmappableWritten;
        return true;
    }
    const KanjiCode kind = DetectFile(fileName);
    if (kind == KanjiCode::Binary || FileLosesTextAtZero(kind, fileName)) {
        Refuse();
        return false;
    }
    const KanjiCode recorded = RecordedKind(kind);
    SetCode(recorded);
    StreamConverter converter(kind, code, lineBreak, sink);
    std::size_t read = 0;
    ReadFilePieces(fileName, [&](std::string_view piece) {
        read += piece.size();
        return converter.Feed(piece);
    });
    // Another program shortened the file while it was read: what was read is not the file.
    if (!converter.Ended() && read < static_cast<std::size_t>(st.st_size))
        throw FileError("Cannot read", fileName, "the file became shorter while it was read");
    converter.Finish();
    UnmappableWritten = converter.UnmappableWritten();
    return true;
}

} // namespace qm
