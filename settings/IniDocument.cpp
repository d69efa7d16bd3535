// IniDocument: the lines of an ini file in memory, read and changed in the Windows profile way.
#include "settings/IniDocument.h"
#include "settings/HexDigit.h"

#include "textio/Cp932Char.h"
#include "textio/LineBreak.h"

#include <cstdint>
#include <stdexcept>

namespace qm {

namespace {

// Keeps an ini file as a list of raw lines and answers each call by scanning them, with no index
// to keep in step. A lookup goes through FindSection for the section's range of lines, then
// FindKey within it, and ValueOf turns the line found into a value. Names are compared trimmed and
// without ASCII case. Edits touch only the lines they concern, so comments and unknown lines stay
// where they are. Bytes joins the lines again with one kind of line break.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Compares names without regard to ASCII letter case; the second byte of a double-byte
// character is compared as it is, since it may fall in the range of the letters.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = Cp932CharLength(a, i);
        // Folding the second byte would mix up different characters: the bytes 83 41 and 83 61
        // must stay distinct, though 41 and 61 alone are A and a.
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// The name of a section line "[name]", or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    // The first ']' ends the name and the text after it is ignored: "[ A ] x" names A.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key name of a line "key=value", or nothing for any other line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    // Section lines are ruled out first, so "[a]=b" is a header and not a key.
    if (SectionOf(line)) return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // Comment lines get no special treatment: ";a=1" has the key ";a".
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return key;
}

// The first bytes of s up to limit, without cutting a double-byte character in two.
std::string_view CutToLimit(std::string_view s, std::size_t limit) {
    std::size_t end = 0;
    while (end < s.size()) {
        const std::size_t n = Cp932CharLength(s, end);
        // With a limit of 3, two double-byte characters give 2 bytes: the second one would end at
        // 4.
        if (end + n > limit) break;
        end += n;
    }
    return s.substr(0, end);
}

// The value of a key line as it is read: trimmed, unquoted, cut to the limit, and cut at a
// zero byte, where the text a profile reader hands back ends.
std::string ValueOf(std::string_view line) {
    // The first '=' is the separator, so "a=b=c" has the value "b=c". The line must be one KeyOf
    // accepts, which callers make sure of.
    return IniValueAsRead(line.substr(line.find('=') + 1));
}

bool BreaksLine(std::string_view s) {
    // The length is given because the literal holds a zero byte, at which a view made from the
    // pointer alone would end.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses names that would not be found again once written: a ']' would end the header early, a
// '=' would end the key early, and a key starting with '[' could read as a header.
void CheckNames(std::string_view section, std::string_view key) {
    if (Trim(section).empty() || BreaksLine(section) || section.find(']') != section.npos)
        throw std::invalid_argument("Not a section name of an ini file: \"" + std::string(section) +
                                    "\"");
    if (Trim(key).empty() || BreaksLine(key) || key.find('=') != key.npos ||
        Trim(key).front() == '[')
        throw std::invalid_argument("Not a key name of an ini file: \"" + std::string(key) + "\"");
}

} // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    const bool hex =
        digits.starts_with("0x") || digits.starts_with("0X") || digits.starts_with('$');
    if (hex) {
        digits.remove_prefix(digits.front() == '$' ? 1 : 2);
        if (digits.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + std::uint64_t(d);
            // Tested after each digit, so the 64-bit value cannot overflow however many digits
            // follow.
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // Hexadecimal text gives the 32-bit pattern, so 0xFFFFFFFF is -1 and 0x80000000 is the
        // lowest int.
        return static_cast<int>(static_cast<std::uint32_t>(value));
    }
    const bool negative = digits.front() == '-';
    if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than INT32_MAX is let through because -2147483648 needs it; without the minus
        // sign the range test below refuses it.
        if (value > std::int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int>(value);
}

TIniDocument::TIniDocument(std::string_view bytes) {
    // The mark is taken off so that a header on the first line still starts with '['; Bytes puts
    // it back.
    if (bytes.starts_with(kUtf8Mark)) {
        mark_ = kUtf8Mark;
        bytes.remove_prefix(kUtf8Mark.size());
    }
    // The first line break decides for the whole document: a file with mixed breaks is written
    // with that one kind throughout.
    if (const std::optional<LineBreak> first = FirstBreak(bytes)) eol_ = BytesOf(*first);
    while (!bytes.empty()) {
        const LineEnd e = NextBreak(bytes, 0);
        lines_.emplace_back(bytes.substr(0, e.end));
        // A last line without a break ends the loop here, and Bytes will give it one. Text that
        // ends in a break leaves bytes empty instead, so no extra empty line is added.
        if (e.breakLength == 0) break;
        bytes.remove_prefix(e.end + e.breakLength);
    }
}

std::string TIniDocument::Bytes() const {
    std::string out(mark_);
    for (const std::string& line : lines_) {
        out += line;
        out += eol_;
    }
    return out;
}

TIniDocument::Range TIniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i]);
        if (!name || !SameName(*name, Trim(section))) continue;
        // The range runs to the next header of any name or to the end of the document. Only the
        // first section of a given name is used.
        Range r{i, i + 1, i + 1};
        while (r.end < lines_.size() && !SectionOf(lines_[r.end])) ++r.end;
        return r;
    }
    // A default Range stands for "not found"; callers test its header against npos.
    return {};
}

std::size_t TIniDocument::FindKey(const Range& r, std::string_view key) const {
    // Lets callers pass the result of FindSection straight in without testing it.
    if (r.header == npos) return npos;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        const auto name = KeyOf(lines_[i]);
        // Of repeated keys the first one counts, for reading, overwriting and deleting alike.
        if (name && SameName(*name, Trim(key))) return i;
    }
    return npos;
}

std::optional<std::string> TIniDocument::Read(std::string_view section,
                                              std::string_view key) const {
    const std::size_t i = FindKey(FindSection(section), key);
    if (i == npos) return std::nullopt;
    return ValueOf(lines_[i]);
}

std::string TIniDocument::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    auto value = Read(section, key);
    // The fallback is for a missing key only: a line "key=" gives an empty string.
    return value ? std::move(*value) : std::string(fallback);
}

int TIniDocument::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto value = Read(section, key);
    if (!value) return fallback;
    // Here the fallback also serves a value that is empty, not a number or out of range.
    return ParseIniInteger(*value).value_or(fallback);
}

void TIniDocument::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    // Both checks come before any change, so a refused write leaves the document as it was.
    CheckNames(section, key);
    if (BreaksLine(value))
        throw std::invalid_argument("The value of \"" + std::string(key) +
                                    "\" holds a line break, which an ini file cannot keep");
    std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const Range r = FindSection(section);
    if (r.header == npos) {
        // Sets the new section off with an empty line, unless the document is empty or already
        // ends in a blank line.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        // The header built by appending: GCC 12 at -O3 warns falsely about "[" + name.
        const std::string_view name = Trim(section);
        std::string header;
        header.reserve(name.size() + 2);
        header += '[';
        header.append(name);
        header += ']';
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    const std::size_t i = FindKey(r, key);
    if (i != npos) {
        // The whole line is replaced, so the key takes the caller's spelling: writing key = 2 over
        // "Key = 1" leaves "key=2".
        lines_[i] = std::move(line);
        return;
    }
    // The new key goes after the section's last line that is not blank, keeping the blank lines
    // before the next header below it. With "[a]", "x=1", "", "[b]" it lands right after "x=1"; in
    // a section without such lines, right after the header.
    std::size_t after = r.header;
    for (std::size_t j = r.begin; j < r.end; ++j)
        if (!Trim(lines_[j]).empty()) after = j;
    lines_.insert(lines_.begin() + std::ptrdiff_t(after + 1), std::move(line));
}

void TIniDocument::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t i = FindKey(FindSection(section), key);
    if (i != npos) lines_.erase(lines_.begin() + std::ptrdiff_t(i));
}

std::vector<std::pair<std::string, std::string>>
TIniDocument::Entries(std::string_view section) const {
    const Range r = FindSection(section);
    std::vector<std::pair<std::string, std::string>> entries;
    if (r.header == npos) return entries;
    // Entries come in file order, and a repeated key is listed each time, though Read sees only
    // its first line.
    for (std::size_t i = r.begin; i < r.end; ++i)
        if (const auto name = KeyOf(lines_[i])) entries.emplace_back(*name, ValueOf(lines_[i]));
    return entries;
}

void TIniDocument::DeleteKeysIf(std::string_view section,
                                const std::function<bool(std::string_view key)>& predicate) {
    const Range r = FindSection(section);
    if (r.header == npos) return;
    // Closes the gaps in one pass: kept is the place for the next line that stays, and never runs
    // ahead of i. Lines without a key are kept too.
    std::size_t kept = r.begin;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        const auto name = KeyOf(lines_[i]);
        if (name && predicate(*name)) continue;
        // The test avoids moving a string onto itself while nothing has been dropped yet.
        if (kept != i) lines_[kept] = std::move(lines_[i]);
        ++kept;
    }
    // What lies from kept to the section's end is moved-from or dropped lines; the sections after
    // it move up.
    lines_.erase(lines_.begin() + std::ptrdiff_t(kept), lines_.begin() + std::ptrdiff_t(r.end));
}

bool TIniDocument::SectionExists(std::string_view section) const {
    return FindSection(section).header != npos;
}

std::string IniValueAsRead(std::string_view stored) {
    std::string_view value = Trim(stored);
    // Only one matching pair is taken off, after trimming, so blanks inside the quotes survive.
    // The size test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // Cut after unquoting, so the quotes do not use up any of the limit.
    value = CutToLimit(value, kIniValueLimit);
    // Without a zero byte find gives npos, and substr then keeps the whole value.
    return std::string(value.substr(0, value.find('\0')));
}

} // namespace qm
