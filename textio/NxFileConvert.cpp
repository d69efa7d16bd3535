// NxFileConvert: TNxFileUnit::ConvertFile, converting a file to another encoding a piece at a
// time, with the result LoadFile and then Save would give.
#include "textio/NxFileUnit.h"
#include "textio/StreamConvert.h"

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
        for (const char c : piece) {
            if (zeroUnit_) {
                if (c != '\0') {
                    loses_ = true;
                    return false;
                }
                continue;
            }
            if (offset_++ < 2) continue; // the byte-order mark
            if (!odd_) {
                low_ = c;
                odd_ = true;
            } else {
                zeroUnit_ = low_ == '\0' && c == '\0';
                odd_ = false;
            }
        }
        return true;
    }
    bool Loses() const noexcept { return loses_; }

private:
    bool utf16_;
    bool loses_ = false;
    bool zeroUnit_ = false;
    bool odd_ = false;
    char low_ = 0;
    std::size_t offset_ = 0;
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
        if (!LoadBytesRejoined(ReadFileBytes(fileName), lineBreak, text)) return false;
        TNxFileUnit().EncodeJoinedTo(code, std::move(text), sink);
        return true;
    }
    const KanjiCode kind = DetectFile(fileName);
    if (kind == KanjiCode::Binary || FileLosesTextAtZero(kind, fileName)) {
        Refuse();
        return false;
    }
    const KanjiCode recorded = RecordedKind(kind);
    SetCode(recorded, KanjiCodeName(recorded));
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
    Unmappable = converter.Unmappable();
    return true;
}

} // namespace qm
