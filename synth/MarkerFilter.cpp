// MarkerFilter: dropping the paragraph marker lines from a stream of lines.
#include "synth/MarkerFilter.h"

#include "textio/ParagraphMarker.h"

namespace qm {

void MarkerFilter::Decide() {
    drop_ = IsMarkerLine(head_);
    decided_ = true;
    if (!drop_ && !head_.empty()) out_.Append(head_);
    head_.clear();
}

void MarkerFilter::Append(std::string_view bytes) {
    if (!decided_) {
        head_.append(bytes);
        // IsMarkerLine reads no further than the prefix.
        if (head_.size() >= kMarkerPrefix.size()) Decide();
        return;
    }
    if (!drop_) out_.Append(bytes);
}

void MarkerFilter::EndLine() {
    if (!decided_) Decide();
    if (!drop_) out_.EndLine();
    decided_ = false;
}

void MarkerFilter::EndOpenLine() {
    if (!decided_) Decide();
    if (!drop_) out_.EndOpenLine();
    decided_ = false;
}

} // namespace qm
