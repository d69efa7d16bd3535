// AutoAlignJob: runs the aligner on a worker thread and hands the result to the window.
#pragma once

#include "align/AlignDictionary.h"
#include "align/Aligner.h"
#include "align/DictionaryChoice.h"
#include "project/Realign.h"
#include "textio/LineList.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace qm::gui {

// The dictionary of the aligner as the window keeps it between runs: chosen for the texts'
// languages among the installed ones (or set by hand), loaded once for each file in turn,
// shared read-only with the worker.
struct AlignDictionaryCache {
    // The file set by hand, empty for none, whatever the languages; unset: chosen each run.
    std::optional<std::string> fixedPath;
    // Where the choice looks for the installed dictionaries.
    std::string dictdDir{qm::kDictdDir}, edictPath{qm::kEdictPath};
    // What the last run chose, when it chose: the file, or why none fits, and the languages.
    std::optional<qm::DictionaryChoice> choice;
    std::string path; // the file read last; empty: none
    std::shared_ptr<const qm::AlignDictionary> dictionary;
    bool loaded = false;  // path was read (or failed): do not read it again
    QString failure;      // why it could not be read, when it could not
    std::string cacheDir; // where dictionaries are cached (LoadDictionaryCached); empty: not
    QString cacheNote;    // what the cache had to say when the last run loaded the dictionary
};

// What Re-align Selection asks of the job: the rows [first, last] of the selection (or the
// caret's row twice) and the review mark (ReviewMarks) of each line of either sentence pane.
struct RealignRequest {
    std::array<std::vector<int>, 2> marks;
    std::size_t first = 0, last = 0;
};

class AutoAlignJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Aligned, Cancelled, Failed };

    // Starts ProposeAlignment(a, b) on a thread of its own, a and b the texts of the sentence
    // panes (converted to the core's lines by the worker too).  The worker first chooses the
    // dictionary for the languages of a and b (unless the cache holds one set by hand) and
    // loads it, through the dictionary cache, when the cache holds another file (a dictionary
    // that cannot be read leaves the cache's failure set and the alignment goes on without one).
    // finished() is emitted on the thread that created the job once the worker is done.
    // With realign, the worker aligns only the rows RealignSpan plans for the request, with
    // Realign, instead of the whole texts: Aligned() stays empty and Replaced() gives the result.
    AutoAlignJob(QString a, QString b, AlignDictionaryCache cache,
                 std::optional<RealignRequest> realign = std::nullopt);
    // Cancels the work and waits for the worker.
    ~AutoAlignJob() override;

    // Asks the worker to stop; the outcome becomes Cancelled even if it had already finished.
    void Cancel() { cancel_ = true; }
    // The fraction done, 0 to 1.
    double Progress() const { return progress_.load() / 1000.0; }

    // Valid once finished() was emitted.
    Outcome Result() const { return outcome_; }
    qm::AlignResult& Aligned() { return result_; }
    // The rows of side 0 (A) or 1 (B) of the result as a pane's text, converted by the worker
    // as well; they are handed over once.
    QString TakePaneText(int side) { return std::move(paneText_[std::size_t(side)]); }
    const QString& Error() const { return error_; }
    // A re-alignment's plan (empty: nothing to re-align) and its replacement, with the new lines
    // of each side as the panes' text.
    bool Realigning() const { return realign_.has_value(); }
    const qm::RealignPlan& Plan() const { return plan_; }
    const qm::Replacement& Replaced() const { return replacement_; }
    const std::array<std::vector<QString>, 2>& ReplacementLines() const { return newLines_; }
    const AlignDictionaryCache& Cache() const { return cache_; }

signals:
    void finished();

private:
    void Work();
    void Done();

    // Chooses and loads the dictionary for the texts, as the cache allows.
    void LoadDictionary(const qm::LineList& a, const qm::LineList& b);
    void Realign(const std::array<qm::LineList, 2>& panes,
                 const std::function<bool(double)>& progress);

    QString paneA_, paneB_;
    AlignDictionaryCache cache_;
    std::optional<RealignRequest> realign_;
    qm::RealignPlan plan_;
    qm::Replacement replacement_;
    std::array<std::vector<QString>, 2> newLines_;
    qm::AlignResult result_;
    std::array<QString, 2> paneText_;
    Outcome outcome_ = Outcome::Running;
    QString error_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> progress_{0}; // thousandths
    std::thread worker_;
};

} // namespace qm::gui
