// TmxWriter: the aligned pairs as a TMX 1.1 translation memory.
#pragma once

#include "synth/LineSink.h"
#include "synth/PairCollection.h"
#include "textio/LineList.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// The 56 language codes of the two combo boxes, in order; "EN-US " (item 13) and "JA-01"
// (item 30) are the initial choices.
extern const char* const kTmxLanguageCodes[56];
inline constexpr int kDefaultSourceAItem = 13;
inline constexpr int kDefaultSourceBItem = 30;

struct TmxOptions {
    std::string langA = "EN-US "; // CBSourceA, used as it stands
    std::string langB = "JA-01";  // CBSourceB
    std::string creationId = "QM_TEST";
    // When given, the control characters that the document cannot hold and leaves out (see
    // TmxEscape) are added to it: each of the segments, and each of the language codes and
    // the creation id once, however often the document repeats them.
    std::size_t* leftOut = nullptr;
};

// The 16-character UTC stamp "YYYYMMDDTHHMMSSZ" of t, e.g. 20240305T140709Z.
std::string TmxDateTime(std::chrono::system_clock::time_point t);
// The same for the current time, read once.
std::string TmxDateTime();

// True when stamp has the form that TmxDateTime gives (digits, "T", digits, "Z") and names a
// real moment of the Gregorian calendar: month 01-12, a day of that month (29 February in leap
// years only), hour 00-23, minute and second 00-59.
bool IsTmxDateTime(std::string_view stamp) noexcept;

// s with "&", "<", ">" and, when attribute is true, '"' replaced by their entities.  Control
// bytes below 0x20 other than the tab are left out, since XML 1.0 cannot hold them; when
// leftOut is given, they are added to it.  Works byte by byte: no byte below 0x80 occurs
// inside a UTF-8 character.
std::string TmxEscape(std::string_view s, bool attribute, std::size_t* leftOut = nullptr);

// The note on count control characters (count > 0) that a TMX document could not hold and
// left out: «2 control characters cannot stand in TMX and were left out».
std::string LeftOutControlText(std::size_t count);

// The whole TMX document for the pairs of a and b, after their marker lines are removed, to
// out.  stamp is called once for the header and once for every unit.  The last line "</tmx>"
// is the open last line, without a line break.  The pairs end when either source runs out of
// lines that are no marker line.
void WriteTmx(LineSource& a, LineSource& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineSink& out);
// The same for two lists.
void WriteTmx(const LineList& a, const LineList& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineSink& out);
// The same, replacing the lines of out.
void WriteTmx(const LineList& a, const LineList& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineList& out);

} // namespace qm
