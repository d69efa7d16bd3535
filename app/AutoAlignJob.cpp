// AutoAlignJob: runs the aligner on a worker thread and hands the result to the window.
#include "AutoAlignJob.h"

#include "PaneText.h"
#include "ReviewMarks.h"
#include "align/AlignDictionary.h"
#include "align/BeadSearch.h"
#include "align/DictionaryCache.h"

#include <algorithm>
#include <exception>

namespace qm::gui {

// Only worker_ is set in the body: it is declared last, so every other member is built before
// Work() can start, which may be before this constructor returns.
AutoAlignJob::AutoAlignJob(QString a, QString b, AlignDictionaryCache cache,
                           std::optional<RealignRequest> realign)
    : paneA_(std::move(a)), paneB_(std::move(b)), cache_(std::move(cache)),
      realign_(std::move(realign)) {
    worker_ = std::thread([this] { Work(); });
}

// Cancelling first keeps the wait short, since the worker sees the flag at its next progress call.
// The thread is no longer joinable when Done() has already joined it; a Done() still queued is
// dropped by Qt with the object.
AutoAlignJob::~AutoAlignJob() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void AutoAlignJob::Work() {
    // Everything the worker touches is the job's own until Done() runs on the window's thread.
    Outcome outcome = Outcome::Aligned;
    try {
        const std::array<qm::LineList, 2> panes = {PaneLines(paneA_), PaneLines(paneB_)};
        const qm::LineList &a = panes[0], &b = panes[1];
        // The texts are not needed after the conversion, so their memory is released before the
        // long part of the work.
        paneA_ = paneB_ = QString();
        LoadDictionary(a, b);
        // A fraction of 0.5 is stored as 500. The return value false tells the aligner to stop.
        const auto progress = [this](double f) {
            progress_ = int(f * 1000);
            return !cancel_.load();
        };
        if (realign_) {
            Realign(panes, progress);
        } else {
            result_ = qm::ProposeAlignment(a, b, cache_.dictionary.get(), {}, progress);
            paneText_ = {PaneTextOf(result_.a), PaneTextOf(result_.b)};
        }
    } catch (const qm::AlignCancelled&) {
        outcome = Outcome::Cancelled;
    } catch (const std::exception& e) {
        outcome = Outcome::Failed;
        error_ = QString::fromUtf8(e.what());
    }
    // The outcome travels by value in a queued call, so outcome_ is written on the thread the job
    // lives in and needs no lock.
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            outcome_ = outcome;
            Done();
        },
        Qt::QueuedConnection);
}

void AutoAlignJob::LoadDictionary(const qm::LineList& a, const qm::LineList& b) {
    std::string path;
    if (cache_.fixedPath) {
        path = *cache_.fixedPath;
    } else {
        cache_.choice = qm::ChooseDictionaryForTexts(
            qm::LanguageSample(a), qm::LanguageSample(b), qm::TextLanguage::Unknown,
            qm::TextLanguage::Unknown, cache_.dictdDir, cache_.edictPath);
        path = cache_.choice->path;
    }
    cache_.cacheNote.clear();
    // A file is read once per change of path. loaded is set before the attempt, so a file that
    // failed is not tried again while the path stays the same, and its failure text remains.
    if (!cache_.loaded || cache_.path != path) {
        cache_.path = path;
        cache_.loaded = true;
        // The old dictionary goes before the new one is read, so a failed load or an empty path
        // leaves none instead of the previous file's.
        cache_.dictionary.reset();
        cache_.failure.clear();
        if (!cache_.path.empty()) {
            try {
                const qm::NamedDictionary named = qm::DictionaryNamed(cache_.path);
                qm::LoadedDictionary loaded =
                    qm::LoadDictionaryCached(named.path, named.format, cache_.cacheDir);
                cache_.cacheNote = QString::fromStdString(loaded.note);
                cache_.dictionary =
                    std::make_shared<const qm::AlignDictionary>(std::move(loaded.dictionary));
            } catch (const std::exception& e) {
                cache_.failure = QString::fromUtf8(e.what());
            }
        }
    }
}

void AutoAlignJob::Realign(const std::array<qm::LineList, 2>& panes,
                           const std::function<bool(double)>& progress) {
    // The longer pane gives the number of rows: with 10 and 12 lines there are 12.
    const std::vector<qm::RowReview> reviews = ReviewMarks::RowsOf(
        realign_->marks[0], realign_->marks[1], std::max(panes[0].Count(), panes[1].Count()));
    plan_ = qm::RealignSpan(reviews, realign_->first, realign_->last);
    // With nothing to align the run still ends as Aligned; the caller tells the case by the empty
    // plan.
    if (plan_.Empty()) return;
    replacement_ = qm::Realign(panes, reviews, plan_, cache_.dictionary.get(), {}, progress);
    for (std::size_t side = 0; side < 2; ++side) {
        const qm::LineList& lines = replacement_.lines[side];
        newLines_[side].reserve(lines.Count());
        for (std::size_t i = 0; i < lines.Count(); ++i)
            newLines_[side].push_back(FromCore(lines[i]));
    }
}

void AutoAlignJob::Done() {
    worker_.join(); // it has posted its last word and is ending
    // Cancel() may come after Work() has ended but before this call runs; it then overrides
    // success and failure alike.
    if (cancel_) outcome_ = Outcome::Cancelled;
    emit finished();
}

} // namespace qm::gui
