// DivisionStream: the lines of a divided text made a window at a time, so that neither the
// working text with its marker lines nor the list of lines is ever held whole.
#pragma once

#include "divide/DivideText.h"
#include "textio/LineSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

class DelimiterMatcher;

// Hands out, in order, the lines that DivideText(text, lines, delimiters, markers) appends to
// an empty list.  text (CR LF separated lines) must outlive the stream.  Only about `window`
// bytes of working text are prepared at a time (more when a line or a delimiter is longer);
// memory is that window plus the line being made, however many lines the text has.  window
// is small in tests only.
class DivisionStream final : public LineSource {
public:
    static constexpr std::size_t kWindow = std::size_t{64} << 10;

    DivisionStream(std::string_view text, const DelimiterList& delimiters, bool markers,
                   std::size_t window = kWindow);
    ~DivisionStream() override;
    DivisionStream(const DivisionStream&) = delete;
    DivisionStream& operator=(const DivisionStream&) = delete;

    bool Next(std::string_view& line) override;

private:
    void Fill();
    void Compact();
    void MakeLines();

    std::string_view text_;
    bool markers_;
    std::unique_ptr<DelimiterMatcher> matcher_;
    std::size_t window_;
    std::size_t margin_;            // bytes a match or cut may read past the position it is at
    std::size_t read_ = 0;          // bytes of text_ put into work_
    std::size_t marker_ = 0;        // marker lines put in so far
    bool ended_ = false;            // the whole text is in work_
    bool finished_ = false;         // the last line has been handed out
    std::string work_;              // the working text, from the first line not handed out
    std::size_t scanned_ = 0;       // where the search for delimiters has got to in work_
    std::vector<std::size_t> cuts_; // cuts found, in work_; those before cutAt_ are used
    std::size_t cutAt_ = 0;
    std::size_t lineStart_ = 0;     // where the next line starts in work_
    std::size_t noBreakBefore_ = 0; // no CR LF starts at or after lineStart_ before this
    std::vector<std::pair<std::size_t, std::size_t>> lines_; // lines ready: start and end
    std::size_t lineAt_ = 0;                                 // the next of lines_ to hand out
};

} // namespace qm
