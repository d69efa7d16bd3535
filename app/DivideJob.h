// DivideJob: divides the texts of both source panes into sentence lines on worker threads.
#pragma once

#include "divide/DivideText.h"

#include <QObject>
#include <QString>
#include <array>
#include <thread>

namespace qm::gui {

class DivideJob : public QObject {
    Q_OBJECT
public:
    // The text of a source pane (its document text, any pane break) and its delimiters.
    struct Source {
        QString text;
        qm::DelimiterList delimiters;
    };

    // The sentence lines of one source as LF separated pane text (qm::DividedText, with
    // paragraph marker lines when markers): what the job works out for each side, and what the
    // window works out at once for small texts.  The source's text is let go as soon as it is
    // converted.  Throws as qm::DividedText does.
    static QString Divided(Source source, bool markers);

    // Starts qm::DividedText of each source (with paragraph marker lines when markers) on a
    // thread of its own; finished() is emitted on the thread that created the job once both are
    // divided, or one failed (the first side's failure told).
    DivideJob(std::array<Source, 2> sources, bool markers);
    // Waits for the worker.
    ~DivideJob() override;

    bool Running() const { return running_; }
    // Valid once finished() was emitted: side 0 (A) or 1 (B) as LF separated pane text, and why
    // the texts could not be divided (empty when they were).
    QString TakeDivided(int side) { return std::move(divided_[std::size_t(side)]); }
    const QString& Error() const { return error_; }

signals:
    void finished();

private:
    // Divides both sides, B on a second thread, and tells the window.
    void Work();

    std::array<Source, 2> sources_;
    bool markers_;
    std::array<QString, 2> divided_;
    QString error_;
    bool running_ = true;
    std::thread worker_;
};

} // namespace qm::gui
