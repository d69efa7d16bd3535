// DivideJob: divides the texts of both source panes into sentence lines on a worker thread.
#include "DivideJob.h"

#include "PaneText.h"

#include <exception>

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
    // Everything the worker touches is the job's own until the window's thread hears of it.
    try {
        for (std::size_t side = 0; side < 2; ++side) {
            divided_[side] = Divided(std::move(sources_[side]), markers_);
        }
    } catch (const std::exception& e) {
        divided_ = {};
        error_ = QString::fromUtf8(e.what());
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
