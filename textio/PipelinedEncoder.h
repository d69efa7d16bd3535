// PipelinedEncoder: a PieceEncoder on a thread of its own, so that encoding and writing one
// piece overlap with reading and decoding the next.
#pragma once

#include "textio/PieceEncoder.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Takes pieces as PieceEncoder::Encode takes them, with the same rules on where they end, and
// hands sink the same bytes in the same order; the encoding and the sink's calls happen on a
// worker thread.  At most `depth` pieces wait.  When no thread can be started (or the machine
// has a single core) the pieces are encoded on the caller's thread instead.  A failure of the
// encoder or the sink is thrown from the next Encode or from Finish; the pieces after it are
// dropped, and every later call throws it again.  writer's fields may be read only after Finish
// returns.  sink and writer must outlive the encoder.  warmTables: the worker builds the code page
// 932 tables before the first piece arrives (for the Unicode forms), while the caller reads on.
class PipelinedEncoder {
public:
    PipelinedEncoder(CodeType code, TNxFileUnit& writer, const ByteSink& sink,
                     bool warmTables = false, std::size_t depth = 3,
                     PieceText text = PieceText::Utf8);
    // Stops the worker; pieces not yet encoded are dropped.
    ~PipelinedEncoder();
    PipelinedEncoder(const PipelinedEncoder&) = delete;
    PipelinedEncoder& operator=(const PipelinedEncoder&) = delete;

    // Takes piece over; returns an empty string (a buffer of earlier pieces when one is free,
    // so its room can be used again).
    std::string Encode(std::string piece);
    // Waits until every piece is encoded, then finishes as PieceEncoder::Finish does.  Call
    // once, after the last Encode.
    void Finish();

private:
    void Run(bool warmTables);
    void Stop() noexcept;
    void RethrowFailure();

    PieceEncoder encoder_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;  // pieces not yet encoded, in order
    std::vector<std::string> spare_; // buffers of encoded pieces
    std::size_t fresh_ = 0;          // empty buffers Encode has handed out
    bool closing_ = false;           // no more pieces will come
    bool busy_ = false;              // the worker is encoding a piece
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace qm
