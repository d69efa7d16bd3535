// CharRule: the cells a character takes on screen.
#include "textio/CharRule.h"

#include "textio/CodePage932.h"

namespace qm {

int DisplayCells(char32_t c) {
    if (c < 0xA0) return 1; // ASCII and the C1 controls
    return IsCp932DoubleByteChar(c) ? 2 : CodePointCells(c);
}

} // namespace qm
