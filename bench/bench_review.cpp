// The row review of a project of 150,000 rows: the status bar's counts, which the window takes
// after every change, putting a re-aligned range into the panes, and re-aligning 200 rows of it
// around the caret.
#include "project/Realign.h"
#include "project/StatusCounts.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kRows = 150000;

// Sentences of a few words with a number each, on both sides; every tenth row confirmed, the
// rest auto with confidences in all three classes.
const qm::AlignProject& BigProject() {
    static const qm::AlignProject p = [] {
        qm::AlignProject p;
        for (std::size_t i = 0; i < kRows; ++i) {
            const std::string n = std::to_string(i % 977);
            p.panes[0].AddLine("The file " + n + " could not be opened on the server.");
            p.panes[1].AddLine("Le fichier " + n + " n'a pas pu etre ouvert sur le serveur.");
        }
        p.rows.resize(kRows);
        for (std::size_t i = 0; i < kRows; ++i)
            p.rows[i] = {i % 10 == 0 ? qm::RowStatus::Confirmed : qm::RowStatus::Auto,
                         double(i % 7) / 6.0};
        return p;
    }();
    return p;
}

void BM_CountStatuses(benchmark::State& state) {
    const qm::AlignProject& p = BigProject();
    for (auto _ : state) benchmark::DoNotOptimize(qm::StatusBarText(qm::CountStatuses(p.rows)));
}
BENCHMARK(BM_CountStatuses)->Unit(benchmark::kMicrosecond);

// 200 rows in the middle of the panes made 190 (the copy of the project is timed too).
void BM_ApplyReplacement(benchmark::State& state) {
    const qm::AlignProject& big = BigProject();
    qm::Replacement r;
    r.firstRow = kRows / 2;
    r.rowsReplaced = 200;
    r.linesReplaced = {200, 200};
    for (std::size_t k = 0; k < 190; ++k) {
        r.lines[0].AddLine(big.panes[0][r.firstRow + k]);
        r.lines[1].AddLine(big.panes[1][r.firstRow + k]);
        r.reviews.push_back({qm::RowStatus::Auto, 0.5});
    }
    for (auto _ : state) {
        qm::AlignProject p = big;
        qm::ApplyReplacement(p, r);
        benchmark::DoNotOptimize(p.rows.data());
    }
}
BENCHMARK(BM_ApplyReplacement)->Unit(benchmark::kMillisecond);

// The caret in the middle of 200 unconfirmed rows between two confirmed ones.
void BM_RealignAroundCaret(benchmark::State& state) {
    static const qm::AlignProject p = [] {
        qm::AlignProject p = BigProject();
        for (std::size_t i = 0; i < kRows; ++i)
            p.rows[i].status = i % 201 == 0 ? qm::RowStatus::Confirmed : qm::RowStatus::Auto;
        return p;
    }();
    const qm::RealignPlan plan = qm::RealignSpan(p.rows, kRows / 2, kRows / 2);
    for (auto _ : state) benchmark::DoNotOptimize(qm::Realign(p, plan, nullptr).reviews.data());
}
BENCHMARK(BM_RealignAroundCaret)->Unit(benchmark::kMillisecond);

} // namespace
