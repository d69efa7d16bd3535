// LineSource: lines handed out one at a time, for jobs that need not hold a whole line list.
#pragma once

#include "textio/LineList.h"

#include <cstddef>
#include <string_view>

namespace qm {

// Hands out the lines of a text in order, without their line breaks.
class LineSource {
public:
    virtual ~LineSource() = default;
    // Sets line to the next line and returns true, or returns false once the lines have run
    // out (and on every later call).  line stays valid until the next call or until the
    // source is destroyed.
    virtual bool Next(std::string_view& line) = 0;
};

// The lines of a LineList, which must outlive the source and stay unchanged.
class LineListSource final : public LineSource {
public:
    explicit LineListSource(const LineList& lines) noexcept : lines_(lines) {}
    bool Next(std::string_view& line) override {
        if (i_ >= lines_.Count()) return false;
        line = lines_[i_++];
        return true;
    }

private:
    const LineList& lines_;
    std::size_t i_ = 0;
};

// The lines of a text whose every line break is CR LF, as LineList::SetText makes them: a final
// break adds no empty line, and an empty text has none.  The text must outlive the source.
class CrLfTextSource final : public LineSource {
public:
    explicit CrLfTextSource(std::string_view text) noexcept : text_(text) {}
    bool Next(std::string_view& line) override {
        if (at_ >= text_.size()) return false;
        const std::size_t crlf = text_.find("\r\n", at_);
        const std::size_t end = crlf == std::string_view::npos ? text_.size() : crlf;
        line = text_.substr(at_, end - at_);
        at_ = crlf == std::string_view::npos ? text_.size() : crlf + 2;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The lines of another source for which keep(line) is true.
template <class Keep> class FilteredSource final : public LineSource {
public:
    FilteredSource(LineSource& from, Keep keep) : from_(from), keep_(keep) {}
    bool Next(std::string_view& line) override {
        while (from_.Next(line))
            if (keep_(line)) return true;
        return false;
    }

private:
    LineSource& from_;
    Keep keep_;
};

} // namespace qm
