// ParagraphText: a divided text held as its sentences and the places of its paragraph markers.
#include "textio/ParagraphText.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace qm {
namespace {

// Run and keptAt_ hold their numbers as std::uint32_t, so Add checks both counts against this
// limit before its casts could wrap.
constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

} // namespace

void ParagraphText::Add(std::string_view line) {
    ++lines_;
    bytes_ += line.size();
    if (line.empty()) return;
    if (!IsMarkerLine(line)) {
        if (sentences_.Count() >= kMaxCount)
            throw std::length_error("Too many sentences in one text");
        sentences_.AddLine(line);
        return;
    }
    if (markers_ >= kMaxCount) throw std::length_error("Too many paragraphs in one text");
    // The number a marker line made from its number would carry here.
    const std::size_t own = markers_ + 1 - keptAt_.size();
    char room[kMarkerLineRoom];
    // Only a line that differs from its made form costs text. After "= Par(1)==============", a
    // line "= Par(x)" is kept with keptAt_ = {1}; the next marker then has own = 2 + 1 - 1 = 2, so
    // kept lines use up no number.
    if (line != std::string_view(room, WriteMarkerLine(room, own))) {
        keptAt_.push_back(static_cast<std::uint32_t>(markers_));
        kept_.AddLine(line);
    }
    const auto sentences = static_cast<std::uint32_t>(sentences_.Count());
    // A run opens only when a sentence came since the last marker, so marker and sentences both
    // rise from run to run. The first run has marker 0, which lets SentencesBefore step back from
    // upper_bound for every valid m.
    if (runs_.empty() || runs_.back().sentences != sentences)
        runs_.push_back({static_cast<std::uint32_t>(markers_), sentences});
    ++markers_;
}

std::size_t ParagraphText::SentencesBefore(std::size_t m) const noexcept {
    // The last run that starts at or before m.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), m,
                                        [](std::size_t x, const Run& r) { return x < r.marker; });
    return std::prev(after)->sentences;
}

void ParagraphText::ShrinkToFit() {
    runs_.shrink_to_fit();
    keptAt_.shrink_to_fit();
    LineList sentences;
    sentences.Reserve(sentences_.Count(), sentences_.TextSize(0));
    for (const std::string_view s : sentences_) sentences.AddLine(s);
    sentences_ = std::move(sentences);
}

// Undoes the numbering of Add: before counts the kept markers ahead of m, and is also m's index in
// kept_ when m itself was kept.
std::string_view ParagraphText::Marker(std::size_t m, char* room) const {
    const auto kept = std::lower_bound(keptAt_.begin(), keptAt_.end(), m);
    const auto before = static_cast<std::size_t>(kept - keptAt_.begin());
    if (kept != keptAt_.end() && *kept == m) return kept_[before];
    return {room, WriteMarkerLine(room, m + 1 - before)};
}

LineList ParagraphText::NonEmptyLines() const {
    char room[kMarkerLineRoom];
    std::size_t bytes = sentences_.TextSize(0);
    for (std::size_t m = 0; m < Markers(); ++m) bytes += Marker(m, room).size();
    LineList lines;
    lines.Reserve(Sentences() + Markers(), bytes);
    std::size_t s = 0;
    for (std::size_t m = 0; m < Markers(); ++m) {
        // s carries on from marker to marker, so each sentence is added once. With sentences A, B,
        // two markers, then C, the first marker brings A and B, the second none.
        for (const std::size_t before = SentencesBefore(m); s < before; ++s)
            lines.AddLine(sentences_[s]);
        lines.AddLine(Marker(m, room));
    }
    // C, after the last marker, is added here, as is the whole text when it has no markers.
    for (; s < Sentences(); ++s) lines.AddLine(sentences_[s]);
    return lines;
}

ParagraphText ReadParagraphs(LineSource& lines) {
    ParagraphText text;
    std::string_view line;
    while (lines.Next(line)) text.Add(line);
    text.ShrinkToFit();
    return text;
}

} // namespace qm
