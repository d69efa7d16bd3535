// PaneRecord: a pane's display properties as numbered lines of hexadecimal in an ini section.
#include "settings/PaneRecord.h"
#include "settings/HexDigit.h"

#include <algorithm>
#include <map>
#include <optional>

namespace qm {

namespace {

// The number n of a key "<stem>_d<n>" (n in decimal without leading zeros, as written), or
// nothing for any other key.  The stem matches without regard to ASCII letter case.
std::optional<long long> LineNumberOf(std::string_view key, std::string_view stem) {
    const std::string prefix = std::string(stem) + "_d";
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 10) return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (fold(key[i]) != fold(prefix[i])) return std::nullopt;
    }
    const std::string_view digits = key.substr(prefix.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

void AppendLineBytes(std::string_view hex, std::string& out) {
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (i + 1 == hex.size()) {
            out += char(std::max(0, HexDigit(hex[i])));
            break;
        }
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        out += char(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
}

} // namespace

void WritePaneRecord(TIniDocument& ini, std::string_view section, std::string_view stem,
                     std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string countKey = std::string(stem) + "_c";
    const long long newCount =
        static_cast<long long>((bytes.size() + kPaneRecordLineBytes - 1) / kPaneRecordLineBytes);
    const long long oldCount = ini.ReadInteger(section, countKey, 0);
    // Only the lines that exist are visited, so a count spoilt by hand costs nothing.
    if (oldCount > newCount)
        ini.DeleteKeysIf(section, [&](std::string_view key) {
            const auto n = LineNumberOf(key, stem);
            return n && *n >= newCount && *n < oldCount;
        });
    if (newCount == 0) {
        ini.DeleteKey(section, countKey);
        return;
    }
    ini.WriteInteger(section, countKey, static_cast<int>(newCount));
    for (long long line = 0; line < newCount; ++line) {
        const std::string_view part =
            bytes.substr(std::size_t(line) * kPaneRecordLineBytes, kPaneRecordLineBytes);
        std::string hex;
        hex.reserve(part.size() * 2);
        for (unsigned char b : part) {
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        ini.WriteString(section, std::string(stem) + "_d" + std::to_string(line), hex);
    }
}

std::string ReadPaneRecord(const TIniDocument& ini, std::string_view section,
                           std::string_view stem) {
    const int count = ini.ReadInteger(section, std::string(stem) + "_c", 0);
    if (count <= 0) return {};
    // The lines present in the file, by number; the first of a repeated key counts.  Lines
    // that are missing add nothing, so they need not be visited one by one.
    std::map<long long, std::string> lines;
    for (auto& [key, value] : ini.Entries(section)) {
        const auto n = LineNumberOf(key, stem);
        if (n && *n < count) lines.try_emplace(*n, std::move(value));
    }
    std::string bytes;
    for (const auto& [n, hex] : lines) AppendLineBytes(hex, bytes);
    return bytes;
}

} // namespace qm
