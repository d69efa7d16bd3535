// RecoveryWriter: writes the window's recovery copy on a worker thread, one write at a time.
#pragma once

#include "WindowSnapshot.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace qm::gui {

// The window hands over a snapshot, which costs it a step a line; the conversion to a project
// and the atomic write happen on the worker, so typing never waits for the disk.
class RecoveryWriter {
public:
    // The copy of this process in the recovery folder dir (qm::RecoveryFile), which is made
    // when missing.
    explicit RecoveryWriter(std::string dir);
    // Waits for a write under way; the copy stays.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Starts writing the project of snapshot, unless a write is still under way; true when it
    // started.
    bool Write(WindowSnapshot snapshot);
    bool Busy() const { return busy_.load(); }
    // Waits for a write under way.
    void Wait();
    // Why the last finished write failed, once; empty when it did not.
    QString TakeError();
    // Waits for a write under way and removes the copy (nothing when there is none).  Throws
    // FileError when it cannot be removed.
    void Remove();
    const std::string& Path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    QString error_;
};

} // namespace qm::gui
