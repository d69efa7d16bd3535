// Realign: the span and gaps of a selection, aligning the gaps, and putting the result in place.
#include "project/Realign.h"

#include "align/BeadSearch.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

namespace {

bool IsConfirmed(const RowReview& review) noexcept {
    return review.status == RowStatus::Confirmed;
}

// Line row of pane, or an empty line for a row past its end.
std::string_view LineAt(const LineList& pane, std::size_t row) noexcept {
    return row < pane.Count() ? pane[row] : std::string_view();
}

// How many lines pane has in rows [first, end).
std::size_t LineCount(const LineList& pane, RowRange range) noexcept {
    return RowRange{range.first, std::min(range.end, pane.Count())}.Count();
}

// The lines of pane in rows [first, end), as far as the pane reaches.
LineList LinesOf(const LineList& pane, RowRange range) {
    LineList lines;
    lines.Reserve(LineCount(pane, range));
    for (std::size_t r = range.first; r < std::min(range.end, pane.Count()); ++r)
        lines.AddLine(pane[r]);
    return lines;
}

// Throws std::invalid_argument unless plan's gaps lie in order inside rows, each a run of
// unconfirmed rows, with only confirmed rows between them.
void CheckPlan(const std::vector<RowReview>& rows, const RealignPlan& plan) {
    std::size_t from = plan.gaps.empty() ? 0 : plan.gaps.front().first;
    for (const RowRange& gap : plan.gaps) {
        if (gap.Empty() || gap.first < from || gap.end > rows.size())
            throw std::invalid_argument("The rows to re-align are not rows of the panes");
        for (std::size_t r = from; r < gap.first; ++r)
            if (!IsConfirmed(rows[r]))
                throw std::invalid_argument("A row between the rows to re-align is not confirmed");
        for (std::size_t r = gap.first; r < gap.end; ++r)
            if (IsConfirmed(rows[r]))
                throw std::invalid_argument("The rows to re-align hold a confirmed row");
        from = gap.end;
    }
}

// The fraction of the work done, for progress: gaps weigh their line count (and one more, so
// that a gap of no lines counts too).
class GapProgress {
public:
    GapProgress(const std::function<bool(double)>& progress, double total)
        : progress_(progress), total_(total) {}

    // Reports the gaps done so far and starts the next, of weight; throws AlignCancelled when
    // progress says stop.
    void Start(double weight) {
        done_ += weight_;
        weight_ = weight;
        if (progress_ && !progress_(done_ / total_)) throw AlignCancelled();
    }
    // What the aligner of the current gap reports through.
    std::function<bool(double)> ForGap() const {
        if (!progress_) return {};
        return [this](double f) { return progress_((done_ + f * weight_) / total_); };
    }

private:
    const std::function<bool(double)>& progress_;
    double total_;
    double done_ = 0;
    double weight_ = 0;
};

// Confirmed rows beside a gap that the aligner reads with it, at most this many a side.
constexpr std::size_t kContextRows = 200;

// The confirmed rows just before (after) a gap that can go to the aligner with it: each with
// a line on both sides (the aligner drops empty lines, and then the rows would not come back).
RowRange Context(const std::array<LineList, 2>& panes, const std::vector<RowReview>& rows,
                 const RowRange& gap, bool before) {
    const auto usable = [&](std::size_t r) {
        return r < rows.size() && IsConfirmed(rows[r]) && !LineAt(panes[0], r).empty() &&
               !LineAt(panes[1], r).empty();
    };
    RowRange range{gap.first, gap.first};
    if (before) {
        while (range.first > 0 && range.Count() < kContextRows && usable(range.first - 1))
            --range.first;
    } else {
        range = {gap.end, gap.end};
        while (range.Count() < kContextRows && usable(range.end)) ++range.end;
    }
    return range;
}

// Whether rows [from, from + range.Count()) of aligned are the rows of range, line for line.
bool CameBack(const AlignResult& aligned, std::size_t from, const std::array<LineList, 2>& panes,
              const RowRange& range) {
    if (from + range.Count() > aligned.a.Count()) return false;
    for (std::size_t k = 0; k < range.Count(); ++k)
        if (aligned.a[from + k] != LineAt(panes[0], range.first + k) ||
            aligned.b[from + k] != LineAt(panes[1], range.first + k))
            return false;
    return true;
}

// The gap's rows as the aligner proposes them.  A short stretch tells the aligner little of
// the texts' length ratio and spread, so it reads the confirmed rows around the gap too and
// the gap's rows are taken from between them, when those come back as they went in; else
// the gap is aligned on its own.
AlignResult AlignGap(const std::array<LineList, 2>& panes, const std::vector<RowReview>& rows,
                     const RowRange& gap, const AlignDictionary* dict, const AlignOptions& opt,
                     const std::function<bool(double)>& progress) {
    const RowRange before = Context(panes, rows, gap, true);
    const RowRange after = Context(panes, rows, gap, false);
    if (!before.Empty() || !after.Empty()) {
        const RowRange all{before.first, after.end};
        const AlignResult aligned =
            ProposeAlignment(LinesOf(panes[0], all), LinesOf(panes[1], all), dict, opt, progress);
        const std::size_t middle = aligned.a.Count() - std::min(aligned.a.Count(), after.Count());
        if (middle >= before.Count() && CameBack(aligned, 0, panes, before) &&
            CameBack(aligned, middle, panes, after)) {
            AlignResult out;
            for (std::size_t k = before.Count(); k < middle; ++k) {
                out.a.AddLine(aligned.a[k]);
                out.b.AddLine(aligned.b[k]);
                out.confidence.push_back(aligned.confidence[k]);
            }
            return out;
        }
    }
    return ProposeAlignment(LinesOf(panes[0], gap), LinesOf(panes[1], gap), dict, opt, progress);
}

bool AllEmpty(const LineList& lines) {
    return std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.empty(); });
}

} // namespace

RealignPlan RealignSpan(const std::vector<RowReview>& rows, std::size_t first, std::size_t last) {
    RealignPlan plan;
    if (rows.empty()) return plan;
    if (first > last) std::swap(first, last);
    last = std::min(last, rows.size() - 1);
    first = std::min(first, last);
    // The nearest confirmed rows at or above first and at or below last bound the span.
    std::size_t begin = first + 1;
    while (begin > 0 && !IsConfirmed(rows[begin - 1])) --begin;
    std::size_t end = last;
    while (end < rows.size() && !IsConfirmed(rows[end])) ++end;
    for (std::size_t r = begin; r < end;) {
        if (IsConfirmed(rows[r])) {
            ++r;
            continue;
        }
        RowRange gap{r, r};
        while (gap.end < end && !IsConfirmed(rows[gap.end])) ++gap.end;
        plan.gaps.push_back(gap);
        r = gap.end;
    }
    if (!plan.gaps.empty())
        plan.span = {plan.gaps.front().first, plan.gaps.back().end};
    else
        plan.span = {begin, begin};
    return plan;
}

Replacement Realign(const std::array<LineList, 2>& panes, const std::vector<RowReview>& rows,
                    const RealignPlan& plan, const AlignDictionary* dict, const AlignOptions& opt,
                    const std::function<bool(double)>& progress) {
    const std::size_t rowCount = std::max(panes[0].Count(), panes[1].Count());
    if (rows.size() != rowCount)
        throw std::invalid_argument(std::to_string(rows.size()) + " row reviews for " +
                                    std::to_string(rowCount) + " rows");
    CheckPlan(rows, plan);
    Replacement out;
    if (plan.gaps.empty()) {
        out.firstRow = std::min(plan.span.first, rowCount);
        return out;
    }
    const std::size_t first = plan.gaps.front().first, end = plan.gaps.back().end;

    double total = 0;
    for (const RowRange& gap : plan.gaps)
        total += double(LineCount(panes[0], gap) + LineCount(panes[1], gap) + 1);
    GapProgress done(progress, total);

    std::size_t row = first;
    for (const RowRange& gap : plan.gaps) {
        for (; row < gap.first; ++row) { // the confirmed rows before the gap, as they are
            for (int s = 0; s < 2; ++s) out.lines[s].AddLine(LineAt(panes[s], row));
            out.reviews.push_back(rows[row]);
        }
        done.Start(double(LineCount(panes[0], gap) + LineCount(panes[1], gap) + 1));
        const AlignResult aligned = AlignGap(panes, rows, gap, dict, opt, done.ForGap());
        for (std::size_t k = 0; k < aligned.a.Count(); ++k) {
            out.lines[0].AddLine(aligned.a[k]);
            out.lines[1].AddLine(aligned.b[k]);
            out.reviews.push_back({RowStatus::Auto, aligned.confidence[k]});
        }
        row = gap.end;
    }

    out.firstRow = first;
    out.rowsReplaced = end - first;
    for (int s = 0; s < 2; ++s) {
        const std::size_t count = panes[s].Count();
        out.linesReplaced[s] = count > first ? std::min(end, count) - first : 0;
    }
    // A pane that ends at or before the span gets no lines, unless some would hold text: then
    // the replacement starts at its end, the rows in between given again as they stand.  Only
    // the shorter pane can end there, as the longer one reaches past the span.
    for (int s = 0; s < 2; ++s) {
        const std::size_t count = panes[s].Count();
        if (count > first) continue;
        if (AllEmpty(out.lines[s])) {
            out.lines[s].Clear();
            continue;
        }
        const int o = 1 - s;
        std::array<LineList, 2> lines;
        std::vector<RowReview> reviews(rows.begin() + std::ptrdiff_t(count),
                                       rows.begin() + std::ptrdiff_t(first));
        for (std::size_t r = count; r < first; ++r) {
            lines[s].AddLine({});
            lines[o].AddLine(panes[o][r]);
        }
        for (int t = 0; t < 2; ++t)
            for (const std::string_view line : out.lines[t]) lines[t].AddLine(line);
        reviews.insert(reviews.end(), out.reviews.begin(), out.reviews.end());
        out.lines = std::move(lines);
        out.reviews = std::move(reviews);
        out.linesReplaced[o] += first - count;
        out.rowsReplaced += first - count;
        out.firstRow = count;
    }
    return out;
}

Replacement Realign(const AlignProject& project, const RealignPlan& plan,
                    const AlignDictionary* dict, const AlignOptions& opt,
                    const std::function<bool(double)>& progress) {
    return Realign(project.panes, project.rows, plan, dict, opt, progress);
}

void ApplyReplacement(AlignProject& project, const Replacement& replacement) {
    const Replacement& r = replacement;
    const std::size_t rowCount = project.rows.size();
    if (rowCount != project.RowCount())
        throw std::invalid_argument("The project's rows do not match its panes: " +
                                    ProjectProblem(project));
    if (r.firstRow > rowCount || r.rowsReplaced > rowCount - r.firstRow)
        throw std::invalid_argument("The rows to replace are not rows of the panes");
    const std::size_t newRows = r.reviews.size();
    for (const RowReview& review : r.reviews)
        if (review.confidence && !(*review.confidence >= 0 && *review.confidence <= 1))
            throw std::invalid_argument("A new row's confidence is not a number from 0 to 1");
    for (int s = 0; s < 2; ++s) {
        const std::size_t count = project.panes[s].Count();
        const std::size_t replaced =
            count > r.firstRow ? std::min(r.firstRow + r.rowsReplaced, count) - r.firstRow : 0;
        if (r.linesReplaced[s] != replaced)
            throw std::invalid_argument("The lines to replace do not match the pane's length");
        if (r.lines[s].Count() != newRows && !(r.lines[s].Empty() && count <= r.firstRow))
            throw std::invalid_argument("The new lines do not match the new rows");
    }
    // With the counts checked, the longer pane's new line count is the new row count.
    for (int s = 0; s < 2; ++s) {
        const LineList& pane = project.panes[s];
        LineList out;
        const std::size_t count = pane.Count(), keepTo = std::min(r.firstRow, count);
        const std::size_t resumeAt = keepTo + r.linesReplaced[s];
        out.Reserve(count - r.linesReplaced[s] + r.lines[s].Count());
        for (std::size_t i = 0; i < keepTo; ++i) out.AddLine(pane[i]);
        for (const std::string_view line : r.lines[s]) out.AddLine(line);
        for (std::size_t i = resumeAt; i < count; ++i) out.AddLine(pane[i]);
        if (pane.LastLineOpen()) out.OpenLastLine();
        std::size_t& caret = project.caretRows[s];
        if (caret >= resumeAt)
            caret = caret - resumeAt + keepTo + r.lines[s].Count();
        else if (caret > keepTo)
            caret = keepTo;
        project.panes[s] = std::move(out);
    }
    std::vector<RowReview>& rows = project.rows;
    const auto at = rows.begin() + std::ptrdiff_t(r.firstRow);
    rows.insert(rows.erase(at, at + std::ptrdiff_t(r.rowsReplaced)), r.reviews.begin(),
                r.reviews.end());
}

} // namespace qm
