// StepwiseFill: a big text that a pane takes in step by step while the window waits for input.
#pragma once

#include <QString>
#include <QStringView>

namespace qm::gui {

// The text is handed out in steps of some hundred thousand characters, each ending after a
// line break, so that each step costs the document a few tens of milliseconds.
class StepwiseFill {
public:
    // The end of the first step of text (its size when the text is one step).
    static qsizetype FirstStepEnd(const QString& text);

    // Holds text, of which [0, shown) is in the pane already; the caret goes to (row, col) when
    // the fill is done, and the pane goes back to readOnly.
    void Start(QString text, qsizetype shown, int row, int col, bool readOnly);
    // Forgets the rest of the text.
    void Stop();
    bool Active() const { return from_ >= 0; }

    // The next step of the text (with whole, all the rest), taken from what is left; the view
    // is valid until the next call.  The fill stops after its last step.
    QStringView Take(bool whole);

    int Row() const { return row_; }
    int Col() const { return col_; }
    bool WasReadOnly() const { return wasReadOnly_; }

private:
    QString text_;
    qsizetype from_ = -1; // where the next step starts; -1 when no fill is under way
    int row_ = 0, col_ = 0;
    bool wasReadOnly_ = false;
};

} // namespace qm::gui
