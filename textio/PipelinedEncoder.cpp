// PipelinedEncoder: a PieceEncoder on a thread of its own.
#include "textio/PipelinedEncoder.h"

#include "textio/CodePage932.h"

#include <system_error>
#include <utility>

namespace qm {

PipelinedEncoder::PipelinedEncoder(CodeType code, TNxFileUnit& writer, const ByteSink& sink,
                                   bool warmTables, std::size_t depth, PieceText text)
    : encoder_(code, writer, sink, text), depth_(depth == 0 ? 1 : depth) {
    if (std::thread::hardware_concurrency() == 1) return;
    try {
        worker_ = std::thread([this, warmTables] { Run(warmTables); });
    } catch (const std::system_error&) {
        // No thread to be had: Encode works on the caller's thread.
    }
}

PipelinedEncoder::~PipelinedEncoder() {
    Stop();
}

void PipelinedEncoder::Stop() noexcept {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    worker_.join();
}

void PipelinedEncoder::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

std::string PipelinedEncoder::Encode(std::string piece) {
    if (!worker_.joinable()) {
        RethrowFailure();
        try {
            encoder_.Encode(piece);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        piece.clear();
        return piece;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < depth_ || failure_; });
    RethrowFailure();
    queue_.push_back(std::move(piece));
    changed_.notify_all();
    // The same few buffers go round: a fresh one each time would cost a page fault for every
    // page of every piece.  At most depth_ fresh ones are handed out; after that the caller
    // waits for the worker to give one back.
    changed_.wait(lock, [&] { return !spare_.empty() || fresh_ < depth_ || failure_; });
    RethrowFailure();
    std::string room;
    if (!spare_.empty()) {
        room = std::move(spare_.back());
        spare_.pop_back();
    } else {
        ++fresh_;
    }
    return room;
}

void PipelinedEncoder::Finish() {
    if (worker_.joinable()) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return (queue_.empty() && !busy_) || failure_; });
            RethrowFailure();
        }
        Stop();
    }
    RethrowFailure();
    encoder_.Finish();
}

void PipelinedEncoder::Run(bool warmTables) {
    try {
        if (warmTables) {
            std::string none;
            AppendCp932AsUtf8("\x82\xA0", none);
        }
    } catch (...) {
        // The first conversion on either thread reports it again.
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        std::string piece = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            encoder_.Encode(piece);
        } catch (...) {
            failure = std::current_exception();
        }
        piece.clear();
        lock.lock();
        busy_ = false;
        if (failure) {
            failure_ = failure;
            queue_.clear();
        } else {
            spare_.push_back(std::move(piece));
        }
        changed_.notify_all();
        if (failure) {
            // Waits for Finish or the destructor; no more pieces are taken.
            changed_.wait(lock, [&] { return closing_; });
            return;
        }
    }
}

} // namespace qm
