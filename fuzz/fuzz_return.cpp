// Line-break conversion: ConvertReturn against DetectReturn.  The first byte picks the target
// (0-4, so that out-of-range targets are tried too); the rest is the text.
#include "fuzz/FuzzCheck.h"

#include "textio/Jconvert.h"

#include <algorithm>
#include <string>

namespace {

std::size_t Count(std::string_view s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t i = s.find(what); i != std::string_view::npos;
         i = s.find(what, i + what.size()))
        ++n;
    return n;
}

bool HasLoneCr(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return true;
    return false;
}
bool HasLoneLf(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int target = data[0] % 5;
    const std::string_view text = qmfuzz::AsView(data + 1, size - 1);
    const int kind = qm::DetectReturn(text);
    QM_CHECK(kind >= qm::ReturnNone && kind <= qm::ReturnLf);
    QM_CHECK((kind == qm::ReturnNone) == (text.find_first_of("\r\n") == std::string_view::npos));

    const std::string out = qm::ConvertReturn(text, target);
    QM_CHECK(qm::ConvertReturn(std::string(text), target) == out); // both overloads agree

    // Converting to the kind the text already has, or to no valid kind, changes nothing.
    QM_CHECK(qm::ConvertReturn(text, kind) == text);
    if (target < qm::ReturnCrLf || target > qm::ReturnLf || kind == qm::ReturnNone ||
        kind == target) {
        QM_CHECK(out == text);
        return 0;
    }

    const std::size_t cr = std::count(text.begin(), text.end(), '\r');
    const std::size_t lf = std::count(text.begin(), text.end(), '\n');
    switch (kind) {
    case qm::ReturnCr:
        if (target == qm::ReturnLf) {
            std::string expected(text);
            std::replace(expected.begin(), expected.end(), '\r', '\n');
            QM_CHECK(out == expected);
        } else {
            QM_CHECK(out.size() == text.size() + cr);
            QM_CHECK(!HasLoneCr(out));
        }
        break;
    case qm::ReturnLf:
        if (target == qm::ReturnCr) {
            std::string expected(text);
            std::replace(expected.begin(), expected.end(), '\n', '\r');
            QM_CHECK(out == expected);
        } else {
            QM_CHECK(out.size() == text.size() + lf);
            QM_CHECK(!HasLoneLf(out));
        }
        break;
    case qm::ReturnCrLf: {
        const std::size_t pairs = Count(text, "\r\n");
        QM_CHECK(out.size() == text.size() - pairs);
        // With no CR or LF outside the pairs, the old break is gone entirely.
        if (!HasLoneCr(text) && !HasLoneLf(text)) {
            QM_CHECK(out.find("\r\n") == std::string::npos);
            QM_CHECK(std::count(out.begin(), out.end(), target == qm::ReturnCr ? '\n' : '\r') == 0);
        }
        break;
    }
    }
    // The first break of the result has the target form, except where a CR LF became a CR
    // that an LF follows.
    if (!(kind == qm::ReturnCrLf && target == qm::ReturnCr))
        QM_CHECK(qm::DetectReturn(out) == target);
    return 0;
}
