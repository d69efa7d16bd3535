// PairCollection: removal of paragraph marker lines.
#include "synth/PairCollection.h"

namespace qm {

void DeleteMarkerLines(LineList& lines) {
    lines.RemoveIf([](std::string_view line) { return IsMarkerLine(line); });
}

} // namespace qm
