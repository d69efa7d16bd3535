// LineList: splitting and joining of line lists at CR LF.
#include "textio/LineList.h"

#include <cstring>

namespace qm {

void LineList::Clear() noexcept {
    lines_.clear();
    lastOpen_ = false;
}

void LineList::Delete(std::size_t i) {
    if (i >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    if (lines_.empty()) lastOpen_ = false;
}

void LineList::AddLine(std::string line) {
    lines_.push_back(std::move(line));
}

void LineList::Add(std::string_view s) {
    // The open state belongs to whatever line is last; the line that was open before gets
    // its break because a new line follows it.
    for (;;) {
        const std::size_t cr = s.find("\r\n");
        if (cr == std::string_view::npos) break;
        lines_.emplace_back(s.substr(0, cr));
        s.remove_prefix(cr + 2);
    }
    lines_.emplace_back(s);
}

void LineList::SetText(std::string_view text) {
    lines_.clear();
    lastOpen_ = false;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') ++q;
        lines_.emplace_back(p, q);
        if (q == end) {
            lastOpen_ = true;
            break;
        }
        p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
    }
}

std::string LineList::Rejoin(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 2);
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* run = p;
    while (p < end) {
        const char c = *p;
        if (c != '\r' && c != '\n') {
            ++p;
            continue;
        }
        out.append(run, p);
        out += lineBreak;
        p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        run = p;
    }
    out.append(run, end);
    return out;
}

std::size_t LineList::TextSize() const noexcept {
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.size() + 2;
    if (lastOpen_ && !lines_.empty()) n -= 2;
    return n;
}

std::string LineList::Text() const {
    std::string out;
    out.resize(TextSize());
    char* p = out.data();
    const std::size_t last = lines_.size();
    for (std::size_t i = 0; i < last; ++i) {
        const auto& l = lines_[i];
        if (!l.empty()) std::memcpy(p, l.data(), l.size());
        p += l.size();
        if (i + 1 < last || !lastOpen_) {
            *p++ = '\r';
            *p++ = '\n';
        }
    }
    return out;
}

} // namespace qm
