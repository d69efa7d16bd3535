// StepwiseFill: a big text that a pane takes in step by step while the window waits for input.
#include "editor/StepwiseFill.h"

#include <algorithm>

namespace qm::gui {

namespace {

// The end of the step that starts at from: just after the line break that ends its lines-th
// line or the first one at or past from + size, whichever comes first, or the end of the text.
qsizetype StepEnd(const QString& text, qsizetype from, qsizetype size, int lines) {
    qsizetype end = from;
    for (int line = 0; line < lines && end - from < size; ++line) {
        const qsizetype lf = text.indexOf(u'\n', end);
        if (lf < 0) return text.size();
        end = lf + 1;
    }
    return end;
}

} // namespace

qsizetype StepwiseFill::FirstStepEnd(const QString& text) {
    return StepEnd(text, 0, kStep, kStepLines);
}

void StepwiseFill::Start(QString text, qsizetype shown, qsizetype oldLeft, Options options,
                         bool readOnly) {
    text_ = std::move(text);
    wasReadOnly_ = readOnly;
    marked_ = 0;
    scale_ = 1;
    from_ = shown;
    oldLeft_ = std::max<qsizetype>(0, oldLeft);
    options_ = std::move(options);
    Took(0);
}

void StepwiseFill::Timed(double ms) {
    const double factor = std::clamp(kStepMs / std::max(ms, 0.1), 0.5, 4.0);
    scale_ = std::clamp(scale_ * factor, 0.25, kMaxScale);
}

void StepwiseFill::Stop() {
    from_ = -1;
    oldLeft_ = 0;
    text_ = QString();
    old_ = QString();
    oldMarks_ = {};
    ticket_ = 0;
    options_.markers = {};
}

QStringView StepwiseFill::Take(bool whole) {
    if (!Active()) return {};
    const qsizetype from = from_;
    from_ = whole ? text_.size() : StepEnd(text_, from, StepChars(), StepLines());
    return QStringView(text_).mid(from, from_ - from);
}

void StepwiseFill::Took(qsizetype oldTaken) {
    if (!Active()) return;
    oldLeft_ = std::max<qsizetype>(0, oldLeft_ - oldTaken);
    // Done: what the pane still needs (caret, read-only state, the text) stays readable until
    // Stop.
    if (from_ == text_.size() && oldLeft_ == 0) from_ = -1;
}

} // namespace qm::gui
