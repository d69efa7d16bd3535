// DivisionStream: the lines of a divided text made a window at a time.
#include "divide/DivisionStream.h"

#include "divide/DelimiterMatcher.h"

#include <algorithm>

namespace qm {

DivisionStream::DivisionStream(std::string_view text, const DelimiterList& delimiters, bool markers,
                               std::size_t window)
    : text_(text), markers_(markers), matcher_(std::make_unique<DelimiterMatcher>(delimiters)),
      window_(std::max<std::size_t>(window, 1)),
      // A match at a position reads the delimiter's bytes; the cut after it the character after
      // its first one, and the four bytes after that for a combining mark.
      margin_(matcher_->MaxLength() + 8) {}

DivisionStream::~DivisionStream() = default;

void DivisionStream::Fill() {
    std::size_t end = std::min(text_.size(), read_ + window_);
    // A window never ends between CR and LF.
    if (end < text_.size() && text_[end - 1] == '\r' && text_[end] == '\n') ++end;
    if (markers_)
        AppendWithMarkers(text_.substr(read_, end - read_), marker_, work_);
    else
        work_.append(text_.substr(read_, end - read_));
    read_ = end;
    ended_ = read_ >= text_.size();
}

void DivisionStream::Compact() {
    // The lines before lineStart_ are handed out: their bytes go once they fill a window, up
    // to where the search for delimiters has got (a line may start just past it).
    const std::size_t k = std::min(lineStart_, scanned_);
    if (k < window_) return;
    work_.erase(0, k);
    scanned_ -= k;
    lineStart_ -= k;
    noBreakBefore_ = noBreakBefore_ > k ? noBreakBefore_ - k : 0;
    cuts_.erase(cuts_.begin(), cuts_.begin() + static_cast<std::ptrdiff_t>(cutAt_));
    cutAt_ = 0;
    for (auto& cut : cuts_) cut -= k;
    matcher_->Shift(k);
}

void DivisionStream::MakeLines() {
    // A line ends at every CR LF (which it leaves out) and at every cut.  Every cut at or
    // before scanned_ is known, so a CR LF there ends a line for sure.  A cut and a CR LF at
    // the same place: the cut ends the line before, the CR LF an empty line.
    for (;;) {
        const std::size_t cut = cutAt_ < cuts_.size() ? cuts_[cutAt_] : std::string::npos;
        std::size_t crlf = std::string::npos;
        if (noBreakBefore_ < work_.size()) {
            crlf = work_.find("\r\n", std::max(lineStart_, noBreakBefore_));
            // A CR at the very end may yet be followed by LF.
            noBreakBefore_ =
                crlf != std::string::npos ? crlf : std::max(work_.size(), std::size_t{1}) - 1;
        }
        if (crlf != std::string::npos && crlf <= scanned_ && crlf < cut) {
            lines_.emplace_back(lineStart_, crlf);
            lineStart_ = crlf + 2;
        } else if (cut != std::string::npos) {
            lines_.emplace_back(lineStart_, cut);
            lineStart_ = cut;
            ++cutAt_;
        } else {
            return;
        }
    }
}

bool DivisionStream::Next(std::string_view& line) {
    if (lineAt_ == lines_.size()) {
        if (finished_) return false;
        lines_.clear();
        lineAt_ = 0;
        Compact();
        while (lines_.empty()) {
            const std::size_t limit =
                ended_ ? work_.size() : (work_.size() > margin_ ? work_.size() - margin_ : 0);
            if (matcher_->Empty())
                scanned_ = std::max(scanned_, limit);
            else if (scanned_ < limit)
                scanned_ = ScanCuts(*matcher_, work_, scanned_, limit, cuts_, ended_);
            MakeLines();
            if (!lines_.empty()) break;
            if (ended_) {
                // The rest after the last line end is always a line, even when empty.
                lines_.emplace_back(lineStart_, work_.size());
                finished_ = true;
                break;
            }
            Fill();
        }
    }
    const auto [start, end] = lines_[lineAt_++];
    line = std::string_view(work_).substr(start, end - start);
    return true;
}

} // namespace qm
