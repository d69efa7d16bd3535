// StepwiseFill: a big text that a pane takes in step by step while the window waits for input.
#include "editor/StepwiseFill.h"

namespace qm::gui {

namespace {

// Characters appended in one step of a stepwise fill: some thousands of lines, a few tens of
// milliseconds of the text document's work.
constexpr qsizetype kFillStep = 256 * 1024;

// The end of the step that starts at from: just after a line break at or past from + size, or
// the end of the text.
qsizetype StepEnd(const QString& text, qsizetype from, qsizetype size) {
    if (text.size() - from <= size) return text.size();
    const qsizetype lf = text.indexOf(u'\n', from + size);
    return lf < 0 ? text.size() : lf + 1;
}

} // namespace

qsizetype StepwiseFill::FirstStepEnd(const QString& text) {
    return StepEnd(text, 0, kFillStep);
}

void StepwiseFill::Start(QString text, qsizetype shown, int row, int col, bool readOnly) {
    text_ = std::move(text);
    from_ = shown;
    row_ = row;
    col_ = col;
    wasReadOnly_ = readOnly;
}

void StepwiseFill::Stop() {
    from_ = -1;
    text_ = QString();
}

QStringView StepwiseFill::Take(bool whole) {
    if (!Active()) return {};
    const qsizetype from = from_;
    const qsizetype end = StepEnd(text_, from, whole ? text_.size() : kFillStep);
    from_ = end < text_.size() ? end : -1;
    return QStringView(text_).mid(from, end - from);
}

} // namespace qm::gui
