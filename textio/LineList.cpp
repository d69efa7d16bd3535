// LineList: splitting and joining of line lists at CR LF.
#include "textio/LineList.h"

#include "textio/LineBreak.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace qm {
namespace {
// Keeps a text as one byte buffer plus a table of offset-and-size spans, one per line, with a flag
// telling whether the last line ends without a break. Filling from a whole text splits at CR LF,
// lone CR and lone LF, while the adding calls split at CR LF only or not at all. Breaks are left
// out of the spans and their kind is not remembered, so joining writes one chosen break
// throughout. Rejoining works on a plain string and needs no list.
constexpr std::string_view kCrLf = BytesOf(LineBreak::CrLf);
} // namespace

LineList::LineList(std::initializer_list<std::string_view> lines) {
    for (const auto line : lines) AddLine(line);
}

void LineList::Clear() noexcept {
    buffer_.clear();
    spans_.clear();
    lastOpen_ = false;
}

// Removes only the span; the line's bytes stay in buffer_, so the offsets of the other spans hold.
// An index out of range is ignored. lastOpen_ is kept, so when an open last line goes, the line
// before it becomes the open one.
void LineList::Delete(std::size_t i) {
    if (i >= spans_.size()) return;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(i));
    if (spans_.empty()) Clear();
}

void LineList::AddLine(std::string_view line) {
    // line may be one of this list's own lines: take its place before the buffer can move.
    const std::size_t offset = buffer_.size();
    // std::less orders even unrelated pointers, which the plain operators do not promise. On a hit
    // no bytes are copied and two spans share the same ones.
    if (std::less_equal<>()(buffer_.data(), line.data()) &&
        std::less<>()(line.data(), buffer_.data() + buffer_.size())) {
        PushSpan(static_cast<std::size_t>(line.data() - buffer_.data()), line.size());
        return;
    }
    buffer_.append(line);
    PushSpan(offset, line.size());
}

void LineList::PushSpan(std::size_t offset, std::size_t size) {
    // Testing offset first keeps the subtraction from wrapping, and both tests come before the
    // narrowing to 32 bits.
    if (offset > kMaxTextBytes || size > kMaxTextBytes - offset)
        throw std::length_error("A text of 4 GiB or more cannot be held as lines");
    spans_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)});
}

// Splits buffer_ from `from` up to `to` at CR LF; a lone CR or LF stays inside its line. At least
// one span is always pushed: "a\r\nb\r\n" gives "a", "b" and an empty third line.
void LineList::AddSegments(std::size_t from, std::size_t to) {
    // The open state belongs to whatever line is last; the line that was open before gets its
    // break because a new line follows it.
    const std::string_view all(buffer_);
    for (;;) {
        // Cutting the view at `to` keeps a CR LF that reaches past the range from being found.
        const std::size_t cr = all.substr(0, to).find(kCrLf, from);
        if (cr == std::string_view::npos) break;
        PushSpan(from, cr - from);
        from = cr + kCrLf.size();
    }
    PushSpan(from, to - from);
}

void LineList::Add(std::string_view s) {
    if (std::less_equal<>()(buffer_.data(), s.data()) &&
        std::less<>()(s.data(), buffer_.data() + buffer_.size())) {
        const std::size_t from = static_cast<std::size_t>(s.data() - buffer_.data());
        AddSegments(from, from + s.size());
        return;
    }
    const std::size_t from = buffer_.size();
    buffer_.append(s);
    AddSegments(from, buffer_.size());
}

// The cuts are offsets into text, in ascending order and no greater than its size. Each forces a
// line boundary, so a CR LF split by a cut is not seen as a break. Text that is too long empties
// the list before the throw.
void LineList::AddPieces(std::string text, const std::vector<std::size_t>& cuts) {
    if (text.size() > kMaxTextBytes || buffer_.size() > kMaxTextBytes - text.size()) {
        Clear();
        throw std::length_error("A text of 4 GiB or more cannot be held as lines");
    }
    std::size_t base = buffer_.size();
    // Spans may exist here with an empty buffer, but they are empty lines at offset 0 and stay
    // valid.
    if (buffer_.empty()) {
        buffer_ = std::move(text);
        base = 0;
    } else {
        buffer_.append(text);
    }
    const std::size_t end = buffer_.size();
    std::size_t start = base;
    for (const std::size_t cut : cuts) {
        AddSegments(start, base + cut);
        start = base + cut;
    }
    AddSegments(start, end);
}

void LineList::SetText(std::string_view text) {
    // The copy is made before the buffer is replaced, so text may view this list's own bytes.
    TakeText(std::string(text));
}

// A final break opens no further line: "a\r\n" gives one closed line, "a" one open line, and empty
// text none.
void LineList::TakeText(std::string&& text) {
    if (text.size() > kMaxTextBytes) {
        Clear();
        throw std::length_error("A text of 4 GiB or more cannot be held as lines");
    }
    buffer_ = std::move(text);
    spans_.clear();
    lastOpen_ = false;
    const std::string_view all(buffer_);
    // The lines counted first, so that the list takes no more room than they need.
    std::size_t lines = 0;
    for (std::size_t from = 0; from < all.size(); ++lines) {
        const LineEnd e = NextBreak(all, from);
        if (e.breakLength == 0) {
            // The break skips the loop's own increment, so the open last line is counted here.
            ++lines;
            break;
        }
        from = e.end + e.breakLength;
    }
    spans_.shrink_to_fit();
    spans_.reserve(lines);
    for (std::size_t from = 0; from < all.size();) {
        const LineEnd e = NextBreak(all, from);
        PushSpan(from, e.end - from);
        if (e.breakLength == 0) {
            lastOpen_ = true;
            break;
        }
        from = e.end + e.breakLength;
    }
}

std::string LineList::Rejoin(std::string_view text, std::string_view lineBreak) {
    std::string out;
    RejoinTo(text, lineBreak, out);
    return out;
}

namespace {

// True when every CR and LF of text stands in a CR LF pair.  Counted and checked with the
// vectorised library searches, far faster than reading byte by byte.
bool OnlyCrLfBreaks(std::string_view text) noexcept {
    const auto crs = std::count(text.begin(), text.end(), '\r');
    // Equal counts alone would let "\n\r" through; the loop rejects it.
    if (crs != std::count(text.begin(), text.end(), '\n')) return false;
    // Each CR followed by an LF of its own, and as many LFs as CRs: no LF is left alone.
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 2))
        if (cr + 1 >= text.size() || text[cr + 1] != '\n') return false;
    return true;
}

} // namespace

// True when rejoining would give back the same bytes, which lets RejoinTo copy in one go. Other
// breaks, CR included, answer false and take the slower path.
bool LineList::IsOwnRejoinedForm(std::string_view text, std::string_view lineBreak) noexcept {
    if (lineBreak == kCrLf) return OnlyCrLfBreaks(text);
    return lineBreak == BytesOf(LineBreak::Lf) && text.find('\r') == std::string_view::npos;
}

void LineList::RejoinTo(std::string_view text, std::string_view lineBreak, std::string& out) {
    // Leaves room for one extra byte per 64, for breaks that grow from LF to CR LF. This may move
    // out's bytes, so text must not view out.
    out.reserve(out.size() + text.size() + text.size() / 64 + 2);
    if (IsOwnRejoinedForm(text, lineBreak)) {
        out.append(text);
        return;
    }
    if (text.find('\r') == std::string_view::npos) {
        // Only LF breaks, found with memchr.
        for (std::size_t from = 0;;) {
            const std::size_t lf = text.find('\n', from);
            if (lf == std::string_view::npos) {
                out.append(text.substr(from));
                return;
            }
            out.append(text.substr(from, lf - from));
            out += lineBreak;
            from = lf + 1;
        }
    }
    for (std::size_t from = 0;;) {
        const LineEnd e = NextBreak(text, from);
        out.append(text.substr(from, e.end - from));
        if (e.breakLength == 0) return;
        out.append(lineBreak);
        from = e.end + e.breakLength;
    }
}

// The exact length of Join's result: "ab" and "c" with a two-byte break make 7, or 5 when the last
// line is open.
std::size_t LineList::TextSize(std::size_t lineBreakSize) const noexcept {
    std::size_t n = 0;
    for (const auto& s : spans_) n += s.size + lineBreakSize;
    // Without the test for an empty list, n would wrap below zero.
    if (lastOpen_ && !spans_.empty()) n -= lineBreakSize;
    return n;
}

std::string LineList::Join(std::string_view lineBreak) const {
    std::string out;
    out.reserve(TextSize(lineBreak.size()));
    const std::size_t last = spans_.size();
    for (std::size_t i = 0; i < last; ++i) {
        out.append(buffer_, spans_[i].offset, spans_[i].size);
        if (i + 1 < last || !lastOpen_) out.append(lineBreak);
    }
    return out;
}

std::vector<std::string> LineList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(spans_.size());
    for (std::size_t i = 0; i < spans_.size(); ++i) lines.emplace_back((*this)[i]);
    return lines;
}

// The views own no bytes, so use them only while the list is alive and unchanged.
std::vector<std::string_view> LineList::Views() const {
    std::vector<std::string_view> views(spans_.size());
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = (*this)[i];
    return views;
}

// Compares line contents and the open state, not offsets, so lists built in different ways can be
// equal.
bool operator==(const LineList& a, const LineList& b) noexcept {
    if (a.Count() != b.Count() || a.lastOpen_ != b.lastOpen_) return false;
    for (std::size_t i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace qm
