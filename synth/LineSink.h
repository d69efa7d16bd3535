// LineSink: the receiver of a parallel text that the writers make, a piece of a line at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace qm {

// Receives the lines of a text in order.  A line arrives as any number of Append calls and
// then EndLine (a break follows it) or EndOpenLine (it is the text's last line and has no break
// after it; nothing follows).  The bytes are UTF-8 and never hold the line breaks.
class LineSink {
public:
    virtual ~LineSink() = default;

    // Appends bytes to the line being made.
    virtual void Append(std::string_view bytes) = 0;
    // Ends the line being made; a line break follows it.
    virtual void EndLine() = 0;
    // Ends the line being made as the text's last line, without a break after it.
    virtual void EndOpenLine() = 0;
    // A hint: about this many more lines will come.  Ignoring it is allowed.
    virtual void ExpectLines(std::size_t /*lines*/) {}

    // Appends line and ends it.
    void Line(std::string_view line) {
        Append(line);
        EndLine();
    }
};

} // namespace qm
