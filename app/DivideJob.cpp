// DivideJob: divides the texts of both source panes into sentence lines on worker threads.
#include "DivideJob.h"

#include "PaneText.h"
#include "align/Parallel.h"

#include <exception>
#include <string>

namespace qm::gui {

DivideJob::DivideJob(std::array<Source, 2> sources, bool markers)
    : sources_(std::move(sources)), markers_(markers) {
    worker_ = std::thread([this] { Work(); });
}

DivideJob::~DivideJob() {
    if (worker_.joinable()) worker_.join();
}

QString DivideJob::Divided(Source source, bool markers) {
    const std::string text = ToCoreCrLf(source.text);
    source.text = QString();
    return FromCoreLf(qm::DividedText(text, source.delimiters, markers));
}

void DivideJob::Work() {
    // Everything the workers touch is the job's own until the window's thread hears of it.  The
    // sides share nothing, so they are divided at once.
    std::array<std::string, 2> failures;
    const auto divide = [&](std::size_t side) {
        try {
            divided_[side] = Divided(std::move(sources_[side]), markers_);
        } catch (const std::exception& e) {
            failures[side] = e.what();
        }
    };
    RunTasks(2, divide); // side B on a thread of its own when one can be started
    for (const std::string& failure : failures) {
        if (failure.empty()) continue;
        divided_ = {};
        error_ = QString::fromStdString(failure);
        break;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            worker_.join(); // it has posted its last word and is ending
            running_ = false;
            emit finished();
        },
        Qt::QueuedConnection);
}

} // namespace qm::gui
