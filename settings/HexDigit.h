// HexDigit: the value of a hexadecimal digit, for the ini file's escapes and pane records.
#pragma once

namespace qm {

// 0-15 for 0-9, a-f and A-F; -1 for any other character.
constexpr int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace qm
