// RecoveryWriter: writes the window's recovery copy on a worker thread, one write at a time.
#include "RecoveryWriter.h"

#include "project/Recovery.h"

#include <exception>
#include <unistd.h>

namespace qm::gui {

// Keeps one recovery copy, its name built from the folder and the process id. Write hands a
// snapshot to the worker, which stores its outcome under mutex_ before it clears busy_; TakeError
// then collects that text. An exception stops at the worker and becomes text.
RecoveryWriter::RecoveryWriter(std::string dir)
    : dir_(std::move(dir)), path_(qm::RecoveryFile(dir_, ::getpid())) {}

RecoveryWriter::~RecoveryWriter() {
    Wait();
}

void RecoveryWriter::Wait() {
    if (worker_.joinable()) worker_.join();
}

bool RecoveryWriter::Write(WindowSnapshot snapshot) {
    if (busy_.load()) return false;
    // The finished thread is still joinable, and assigning over a joinable std::thread would end
    // the program.
    Wait();
    busy_ = true;
    worker_ = std::thread([this, s = std::move(snapshot)] {
        QString error;
        try {
            qm::SaveRecovery(dir_, ProjectOf(s));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        {
            const std::lock_guard lock(mutex_);
            error_ = error;
        }
        busy_ = false;
    });
    return true;
}

QString RecoveryWriter::TakeError() {
    const std::lock_guard lock(mutex_);
    return std::exchange(error_, QString());
}

void RecoveryWriter::Remove() {
    Wait();
    qm::RemoveRecovery(path_);
}

} // namespace qm::gui
