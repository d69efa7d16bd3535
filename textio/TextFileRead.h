// TextFileRead: reading a text file of any supported encoding into the program's text.
#pragma once

#include "textio/Jconvert.h"
#include "textio/LineBreak.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// Text shown when a file is refused as binary (UTF-8).
extern const char* const kBinaryRefusalText;

// The name the reader records for each kind ("ASCII", "BINARY", "JIS83", ...).
const char* KanjiCodeName(KanjiCode kind) noexcept;

// What the detector found in a file or byte string.
struct TextKind {
    // The kind the text is read as: Ascii, Jis83, Jis78, Euc, Sjis, Unicode, Utf8; Binary when
    // it is no text (never EucOrSjis).
    KanjiCode kind = KanjiCode::Ascii;
    // The kind's name as the status bar and the CLI's detect show it (KanjiCodeName, or
    // "UnKnown(SJIS?)" for Shift_JIS with a stray control byte); a static string.
    const char* name = "ASCII";
    // The first line break of the sample (for UTF-16, of its units); CR LF when it has none.
    LineBreak firstBreak = LineBreak::CrLf;
};

// What reading a text file found.
struct TextRead {
    // The text in the program's UTF-8, always well-formed (what a file's encoding cannot
    // say, a byte that forms no character or an unpaired surrogate, is U+FFFD), every line break
    // (CR LF, CR or LF) made the break that was asked for, or left as it stands when the break
    // asked for is empty; a text that ends without a break still does.  A UTF-8 or UTF-16 mark is
    // not part of it.
    std::string text;
    // The kind the text was read as (Ascii, Jis83, Euc, Sjis, Unicode, Utf8: JIS78 is read as
    // JIS83) and its name, as TextKind names it.
    KanjiCode kind = KanjiCode::Ascii;
    const char* kindName = "ASCII";
    // The file's first line break; CR LF when it has none.
    LineBreak firstBreak = LineBreak::CrLf;
    // Always 0: reading loses no character any more.  Kept only until the window stops
    // reading it.
    std::size_t unmappable = 0;
};

// Thrown when a file or byte string is refused as binary.  what() is kBinaryRefusalText
// (NxFileUnit.h), the text shown to the user, in UTF-8.
class BinaryFileRefused : public std::runtime_error {
public:
    // seen: the first break that detection had found before the refusal, if it got that far.
    explicit BinaryFileRefused(std::optional<LineBreak> seen = std::nullopt);
    std::optional<LineBreak> Seen() const noexcept { return seen_; }

private:
    std::optional<LineBreak> seen_;
};

// The kind of bytes.  Decides by the first 2049 bytes; when they are pure ASCII, by the 2049
// bytes from the first byte of 0x80 or above or JIS kanji escape, looked for at most 64 MiB on.
// Total: any bytes are accepted.
TextKind DetectTextKind(std::string_view bytes);
// The same for a file, opened once and read once (so a pipe can be detected too) only as far as
// the decision needs.  Throws FileError (FileBytes.h) when it cannot be read.
TextKind DetectFileKind(const std::string& fileName);

// Reads a file: detects its kind and decodes it.  Refused as binary (BinaryFileRefused) when
// detection says binary, and when any text follows a zero byte (in UTF-16, a zero unit), which
// would end the reading and lose that text.  A file is given up as soon as a piece of it shows
// it will be refused, before it is read whole (see TNxFileUnit::LoadFile), so an endless input
// such as /dev/zero is refused, not read until memory runs out.  Throws FileError when the file
// cannot be opened or read.  lineBreak is the break every line break of the text becomes; an
// empty one keeps the breaks as the file has them (for LineList::TakeText, which splits at
// every kind, so no pass is spent on them).
TextRead ReadTextFile(const std::string& fileName,
                      std::string_view lineBreak = BytesOf(LineBreak::CrLf));
// ReadTextFile for bytes held already; throws only BinaryFileRefused.
TextRead ReadTextBytes(std::string_view bytes,
                       std::string_view lineBreak = BytesOf(LineBreak::CrLf));
// Reads a file as kind (Unicode, Utf8, Sjis, Jis83 or Euc), without detection; refused as
// ReadTextFile refuses text after a zero byte.  The first break is that of the text read.
TextRead ReadTextFileAs(KanjiCode kind, const std::string& fileName,
                        std::string_view lineBreak = BytesOf(LineBreak::CrLf));

} // namespace qm
