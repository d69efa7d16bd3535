// LineList: an ordered list of lines of the program's UTF-8 text, the text model of every pane.
#pragma once

#include "textio/LineBreak.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A list of lines held without their line breaks.
//
// The text form joins the lines, each followed by CR LF, except an "open" last line: one that
// had no break after it when the text was set.  The rules:
//   - SetText() replaces every line by the text split at CR LF, CR or LF (NextBreak, LineBreak.h);
//     a final break adds no empty line, and without a final break the last line is left open.
//   - Add() appends at the end, one line per CR LF separated segment of its argument.  When the
//     last line was open, a break is put after it and the new last line becomes the open one.
//   - Text() joins the lines back: every line followed by CR LF, an open last line without.
// Lines are byte strings; nothing here interprets the bytes beyond CR and LF.
//
// The lines live in one buffer, so a list of a book's sentences costs little more than its
// text.  A line read with operator[] stays valid until the list is next changed.
class LineList {
public:
    // The most text a list holds, breaks included: past it, the calls that add text throw
    // std::length_error (and TakeText, SetText and AddPieces leave the list empty).
    static constexpr std::size_t kMaxTextBytes = 0xFFFFFFFFu;

    LineList() = default;
    LineList(std::initializer_list<std::string_view> lines);

    std::size_t Count() const noexcept { return spans_.size(); }
    bool Empty() const noexcept { return spans_.empty(); }

    // Line i without its break.  Precondition: i < Count().
    std::string_view operator[](std::size_t i) const noexcept {
        return {buffer_.data() + spans_[i].offset, spans_[i].size};
    }
    std::string_view Strings(std::size_t i) const noexcept { return (*this)[i]; }

    void Clear() noexcept;

    // Removes line i; later lines move up.  Out-of-range indices are ignored.  Deleting the
    // open last line leaves the new last line open.
    void Delete(std::size_t i);

    // Appends the CR LF separated segments of s as lines (an empty s adds one empty line; s
    // ending in CR LF adds a final empty line).  Lone CR or LF bytes stay inside a line.
    void Add(std::string_view s);

    // Appends exactly one line, taken as it is (no splitting).
    void AddLine(std::string_view line);

    // Add() for each piece of text, piece i ending at cuts[i] and the last piece running to
    // the end.  The text becomes the list's own buffer when the list is empty, so nothing is
    // copied.  Precondition: cuts ascending and within the text, none between CR and LF.
    void AddPieces(std::string text, const std::vector<std::size_t>& cuts);

    void SetText(std::string_view text);
    // SetText taking the text over as the list's buffer, without a copy.
    void TakeText(std::string&& text);
    std::string Text() const { return Join(BytesOf(LineBreak::CrLf)); }
    // Text() with lineBreak in place of every CR LF that follows a line.
    std::string Join(std::string_view lineBreak) const;

    // What SetText(text) followed by Text() gives, without building the lines: every CR LF,
    // CR or LF (NextBreak's rule, LineBreak.h) becomes CR LF; lineBreak replaces CR LF in the
    // result.
    static std::string Rejoin(std::string_view text,
                              std::string_view lineBreak = BytesOf(LineBreak::CrLf));
    // Rejoin appended to out.
    static void RejoinTo(std::string_view text, std::string_view lineBreak, std::string& out);
    // True when Rejoin(text, lineBreak) is text itself: every break of text is lineBreak
    // already (CR LF, or LF), so nothing need be copied.
    static bool IsOwnRejoinedForm(std::string_view text, std::string_view lineBreak) noexcept;

    // Total bytes of Join(lineBreak) without building it.
    std::size_t TextSize(std::size_t lineBreakSize = 2) const noexcept;

    bool LastLineOpen() const noexcept { return lastOpen_; }
    // Leaves the last line open: Text() puts no break after it.  No effect on an empty list.
    void OpenLastLine() noexcept { lastOpen_ = !spans_.empty(); }

    // Removes, in one pass, every line for which drop(line) is true; the rest keep their order.
    template <class Pred> void RemoveIf(Pred drop) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            if (drop((*this)[i])) continue;
            spans_[out++] = spans_[i];
        }
        spans_.resize(out);
        if (spans_.empty()) Clear();
    }

    // Reading the lines in order: each is a std::string_view.
    class Iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const LineList* list, std::size_t i) noexcept : list_(list), i_(i) {}
        std::string_view operator*() const noexcept { return (*list_)[i_]; }
        Iterator& operator++() noexcept {
            ++i_;
            return *this;
        }
        Iterator operator++(int) noexcept { return Iterator(list_, i_++); }
        bool operator==(const Iterator& o) const noexcept { return i_ == o.i_; }

    private:
        const LineList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    Iterator begin() const noexcept { return {this, 0}; }
    Iterator end() const noexcept { return {this, spans_.size()}; }

    // A copy of the lines, for comparisons.
    std::vector<std::string> Lines() const;
    // Views of the lines, valid while the list is unchanged.
    std::vector<std::string_view> Views() const;

    // Room for this many lines, and for this many bytes of their text, breaks left out.
    void Reserve(std::size_t lines, std::size_t bytes = 0) {
        spans_.reserve(lines);
        buffer_.reserve(bytes);
    }

    friend bool operator==(const LineList& a, const LineList& b) noexcept;

private:
    // Four bytes each, so that a text of many short lines costs little more than its bytes.
    struct Span {
        std::uint32_t offset;
        std::uint32_t size;
    };

    // Appends the line buffer_[offset, offset + size); std::length_error past kMaxTextBytes.
    void PushSpan(std::size_t offset, std::size_t size);
    // Appends the CR LF separated segments of buffer_[from, to) as lines.
    void AddSegments(std::size_t from, std::size_t to);

    std::string buffer_;
    std::vector<Span> spans_;
    bool lastOpen_ = false;
};

} // namespace qm
