// IniDocument: the lines of an ini file in memory, read and changed in the Windows profile way.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// At most this many bytes of a value are read.
inline constexpr std::size_t kIniValueLimit = 2047;

// The text of an ini file in code page 932, kept line by line so that everything the program
// does not know (other sections and keys, comments, odd lines) is written back byte for byte.
//
// A line "[name]" opens a section; a line "key=value" holds a value of the section above it.
// Section and key names match without regard to ASCII letter case; blanks (space, tab) around
// them are ignored.  Lines end at CR LF, CR or LF; a document is written back with the break
// of its first line (LF when it has none), and with the UTF-8 mark when it began with one.
class TIniDocument {
public:
    TIniDocument() = default;
    explicit TIniDocument(std::string_view bytes);

    // The document as file bytes; every line, the last too, ends with the document's break.
    std::string Bytes() const;

    // The value of key in section: the text after the first "=", blanks removed at both ends,
    // then one pair of equal outer quotation marks (" or ') removed when the text is at least
    // two bytes long, then cut to kIniValueLimit bytes (never inside a double-byte character),
    // then cut at its first zero byte.
    // Nothing when the section or key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // The value as a 32-bit integer: decimal with an optional sign, or hexadecimal after "0x",
    // "0X" or "$" (up to FFFFFFFF, read as two's complement).  Any other text, a number out of
    // range, or a missing key gives fallback.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

    // Stores value unchanged: an existing key's line is replaced where it stands, a new key
    // goes after the last non-empty line of its section, a new section is added at the end.
    // Throws std::invalid_argument when a name is empty or would break the line form (a line
    // break, a zero byte, "=" in a key, "]" in a section), or when value holds a line break or
    // a zero byte; the document is then unchanged.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Removes the key's line; nothing when it is missing.
    void DeleteKey(std::string_view section, std::string_view key);

    // Every key line of a section in file order: the key name and its value as Read gives it.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
    // Removes every key line of the section whose name the predicate accepts, in one pass.
    void DeleteKeysIf(std::string_view section,
                      const std::function<bool(std::string_view key)>& predicate);
    bool SectionExists(std::string_view section) const;

private:
    // The lines [begin, end) of a section's body; begin == end == npos when it is missing.
    struct Range {
        std::size_t header = npos, begin = npos, end = npos;
    };
    static constexpr std::size_t npos = std::string::npos;
    Range FindSection(std::string_view section) const;
    std::size_t FindKey(const Range& r, std::string_view key) const;

    static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

    std::vector<std::string> lines_;
    std::string_view eol_ = "\n"; // the break of the first line
    std::string_view mark_;       // the UTF-8 mark the document began with, if any
};

// The value TIniDocument::Read gives for a line whose text after "=" is stored.
std::string IniValueAsRead(std::string_view stored);

// Parses the integer forms of TIniDocument::ReadInteger; nothing for any other text.
std::optional<int> ParseIniInteger(std::string_view text);

} // namespace qm
