// StepwiseFill: a big text that a pane takes in step by step while the window waits for input.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm::gui {

// The text is handed out in steps of some thousand lines (fewer when they are long), each
// ending after a line break, so that each step costs the document a few tens of milliseconds:
// its work goes by the line more than by the character.  A fill that replaces the old text as
// one step of the undo history takes the old text away in steps of the same size as well, just
// after what the fill has shown so far.
class StepwiseFill {
public:
    // What a fill puts in the pane besides the text.
    struct Options {
        int row = 0, col = 0;     // where the caret goes when the fill is done
        bool undoable = false;    // one step of the undo history; else the history starts afresh
        std::vector<int> markers; // the mark of each line of the text (-1 none)
        // Undoable fills of one group (not 0) that follow each other, in panes sharing an undo
        // history, make one step of it, also when they end at different times: a fill joins
        // the last step when that holds fills of the group only, of other panes, and nothing
        // was recorded since.
        int undoGroup = 0;
    };

    // At first at most about this many characters and this many lines make a step (of new
    // text, and of old text taken away); the steps then grow (by up to kMaxScale times) or
    // shrink (to a quarter) to take about kStepMs each, since what a line costs depends on the
    // pane and the machine.
    static constexpr qsizetype kStep = 256 * 1024;
    static constexpr int kStepLines = 2500;
    static constexpr double kStepMs = 20;
    static constexpr double kMaxScale = 64;

    // The end of the first step of text (its size when the text is one step).
    static qsizetype FirstStepEnd(const QString& text);
    // The characters and lines a step takes now.
    qsizetype StepChars() const { return qsizetype(double(kStep) * scale_); }
    int StepLines() const { return int(kStepLines * scale_); }
    // A step took ms milliseconds: the next ones are sized after it.
    void Timed(double ms);

    // Holds text, of which [0, shown) is in the pane already, followed there by oldLeft
    // characters of the old text that are still to go; the pane goes back to readOnly when the
    // fill is done.
    void Start(QString text, qsizetype shown, qsizetype oldLeft, Options options, bool readOnly);
    // Forgets the rest of the text.
    void Stop();
    bool Active() const { return from_ >= 0; }

    // Where the next step goes: the document position after the text shown so far.
    qsizetype At() const { return from_; }
    // The old text the next step may take away (with whole, all of it); the pane takes that
    // much or up to the next line start, and tells how much it took by Took().
    qsizetype OldWanted(bool whole) const {
        return whole ? oldLeft_ : std::min(oldLeft_, StepChars());
    }
    // The next step of the text (with whole, all the rest), taken from what is left; the view
    // is valid until the next call.  Empty once the text is all shown.
    QStringView Take(bool whole);
    // Ends the step: oldTaken characters of the old text went.  The fill stops when neither
    // text nor old text is left.
    void Took(qsizetype oldTaken);

    const Options& Settings() const { return options_; }
    // The text an undoable fill replaces, kept for the step of the undo history it makes.
    void KeepOld(QString old) { old_ = std::move(old); }
    QString TakeOld() { return std::move(old_); }
    // The marks of the lines of the old text, for the same step.
    void KeepOldMarks(std::vector<int> marks) { oldMarks_ = std::move(marks); }
    std::vector<int> TakeOldMarks() { return std::move(oldMarks_); }
    // The undo step (UndoHistory::OpenStep) open when the fill started, which it joins; 0 none.
    void SetTicket(std::uint64_t ticket) { ticket_ = ticket; }
    std::uint64_t Ticket() const { return ticket_; }
    // The whole text, at the positions it takes in the document.
    const QString& Text() const { return text_; }
    // The lines that have their markers already; the pane marks the rest as they come.
    int MarkedLines() const { return marked_; }
    void Marked(int lines) { marked_ = std::max(marked_, lines); }
    bool WasReadOnly() const { return wasReadOnly_; }
    void SetReadOnlyAfter(bool readOnly) { wasReadOnly_ = readOnly; }

private:
    QString text_;
    QString old_;
    std::vector<int> oldMarks_;
    std::uint64_t ticket_ = 0;
    qsizetype from_ = -1; // where the next step starts; -1 when no fill is under way
    qsizetype oldLeft_ = 0;
    Options options_;
    int marked_ = 0;
    double scale_ = 1; // of the first step's size
    bool wasReadOnly_ = false;
};

} // namespace qm::gui
