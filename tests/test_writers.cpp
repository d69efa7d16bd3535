// Tests of pair collection, the vertical, horizontal and TMX writers, and marker removal.
#include "synth/PlainWriters.h"
#include "synth/TmxWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace qm;

namespace {

using Lines = std::vector<std::string>;

// Compares the output of pair writing with expected text: two lists of lines become alternating
// lines, side-by-side lines or TMX units, and marker removal and the timestamp check are tried on
// their own. The helpers Vertical, Horizontal and Tmx hand the writer a list that already holds
// "old", so a full comparison also shows that earlier content is replaced. Expected TMX documents
// are built from Header and Unit, whose fixed date must equal the one the clock in Tmx returns.
// The Japanese samples are code page 932 bytes and must come out unaltered.
const std::string kPen = "\x82\xb1\x82\xea\x82\xcd\x83\x79\x83\x93\x82\xc5\x82\xb7\x81\x42"; // これはペンです。
const std::string kRed = "\x90\xd4\x82\xa2\x82\xc5\x82\xb7\x81\x42"; // 赤いです。
const std::string kMarker = "= Par(1)==============";

LineList Vertical(const LineList& a, const LineList& b, PairOptions o = {}) {
    LineList out{"old"};
    WriteVertical(a, b, o, out);
    return out;
}

LineList Horizontal(const LineList& a, const LineList& b, PairOptions o = {},
                    std::string_view sep = " /// ") {
    LineList out{"old"};
    WriteHorizontal(a, b, o, sep, out);
    return out;
}

TEST(PlainWriters, WorkedExampleInBothOrders) {
    const LineList a{"This is a pen.", "It is red."}, b{kPen, kRed};
    EXPECT_EQ(Vertical(a, b).Text(),
              "This is a pen.\r\n" + kPen + "\r\nIt is red.\r\n" + kRed + "\r\n");
    EXPECT_EQ(Horizontal(a, b).Text(),
              "This is a pen. /// " + kPen + "\r\nIt is red. /// " + kRed + "\r\n");
    // The arguments keep their places; bToA changes only which side of a pair is written first.
    EXPECT_EQ(Vertical(a, b, {.bToA = true}).Lines()[0], kPen);
    EXPECT_EQ(Horizontal(a, b, {.bToA = true}).Lines()[0], kPen + " /// This is a pen.");
}

TEST(PlainWriters, PairsStopAtTheShorterSide) {
    const LineList a{"1", "2", "3"}, b{"x", "y"};
    // Three lines against two give two pairs, so "3" is dropped: four vertical lines, two
    // horizontal ones.
    EXPECT_EQ(Vertical(a, b).Lines(), (Lines{"1", "x", "2", "y"}));
    EXPECT_EQ(Horizontal(a, b).Lines(), (Lines{"1 /// x", "2 /// y"}));
    EXPECT_EQ(Vertical(a, LineList{}).Text(), ""); // an empty side: empty result
}

TEST(PlainWriters, TrimmingAndSeparators) {
    // Trimming takes ASCII spaces and tabs, but the full-width space 81 40 stays.
    const LineList a{"  sentence\t", "   ", "\x81\x40wide"}, b{"", "", ""};
    EXPECT_EQ(Horizontal(a, b).Lines(), (Lines{"sentence /// ", " /// ", "\x81\x40wide /// "}));
    EXPECT_EQ(Horizontal(a, b, {.trim = false}).Lines(),
              (Lines{"  sentence\t /// ", "    /// ", "\x81\x40wide /// "}));
    EXPECT_EQ(Horizontal(LineList{"a"}, LineList{"b"}, {}, "").Lines(), (Lines{"ab"}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape \x42.
    EXPECT_EQ(Horizontal(LineList{"a"}, LineList{"b"}, {}, "\x81\x42").Lines(),
              (Lines{"a\x81\x42" "b"}));
}

TEST(PlainWriters, MarkersArePairedAsTheyStandAndDeletedAfterwards) {
    const LineList a{kMarker, "s"}, b{kMarker, "t"};
    // The marker pair fills two vertical lines but one horizontal line. All three start with a
    // marker, so removal by line start clears both layouts.
    LineList v = Vertical(a, b), h = Horizontal(a, b);
    EXPECT_EQ(h.Lines()[0], kMarker + " /// " + kMarker);
    DeleteMarkerLines(v);
    DeleteMarkerLines(h);
    EXPECT_EQ(v.Lines(), (Lines{"s", "t"}));
    EXPECT_EQ(h.Lines(), (Lines{"s /// t"}));
}

TEST(DeleteMarkerLines, OnlyLinesStartingWithTheSixBytes) {
    // Only the first two lines go. A leading space, a small p, a missing parenthesis or a marker
    // further along the line is enough to keep the others.
    LineList l{kMarker, "= Par(2)==", " = Par(3)", "= par(4)", "= Par", "x /// " + kMarker, ""};
    DeleteMarkerLines(l);
    EXPECT_EQ(l.Lines(), (Lines{" = Par(3)", "= par(4)", "= Par", "x /// " + kMarker, ""}));
}

TEST(TmxDateTime, FormatsUtc) {
    using namespace std::chrono;
    const sys_days day = year{2024} / March / 5;
    EXPECT_EQ(TmxDateTime(day + hours{14} + minutes{7} + seconds{9}), "20240305T140709Z");
    EXPECT_TRUE(IsTmxDateTime("20240305T140709Z"));
    EXPECT_FALSE(IsTmxDateTime("2024-03-05T14:07"));
}

TEST(IsTmxDateTime, AcceptsOnlyRealMoments) {
    // The century rows follow the Gregorian rule: 1900 divides by 100 but not by 400 and has no 29
    // February, while 2000 has one. Second 60 is refused, year 0000 is accepted, and a trailing
    // space makes the stamp too long.
    const struct {
        const char* stamp;
        bool valid;
    } rows[] = {
        {"99999999T999999Z", false}, {"20240001T000000Z", false}, {"20241301T000000Z", false},
        {"20240100T000000Z", false}, {"20240132T000000Z", false}, {"20240431T000000Z", false},
        {"20240229T000000Z", true},  {"20230229T000000Z", false}, {"19000229T000000Z", false},
        {"20000229T000000Z", true},  {"20241231T235959Z", true},  {"20240101T240000Z", false},
        {"20240101T006000Z", false}, {"20240101T000060Z", false}, {"00000101T000000Z", true},
        {"20240101t000000Z", false}, {"20240101T000000z", false}, {"2024010 T000000Z", false},
        {"20240101T000000Z ", false}, {"", false},
    };
    for (const auto& r : rows) EXPECT_EQ(IsTmxDateTime(r.stamp), r.valid) << r.stamp;
}

// Random stamps of digits against the calendar of the standard library.
TEST(IsTmxDateTime, AgreesWithTheCalendarOnRandomStamps) {
    // The fixed seed makes a failing stamp come up again on the next run.
    std::mt19937 rng(8);
    for (int round = 0; round < 20000; ++round) {
        // The ranges run a little past the valid ones, months 0 to 14 and hours 0 to 25 for
        // instance, so real and impossible moments both occur. The year stays within four digits.
        const int y = static_cast<int>(rng() % 10000), mo = static_cast<int>(rng() % 15),
                  d = static_cast<int>(rng() % 33), h = static_cast<int>(rng() % 26),
                  mi = static_cast<int>(rng() % 62), s = static_cast<int>(rng() % 62);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", y, mo, d, h, mi, s);
        using namespace std::chrono;
        // The library's ok() judges the date alone, so the limits of the time are added by hand.
        const bool real = year_month_day{year{y}, month{static_cast<unsigned>(mo)},
                                         day{static_cast<unsigned>(d)}}
                              .ok() &&
                          h < 24 && mi < 60 && s < 60;
        ASSERT_EQ(IsTmxDateTime(stamp), real) << stamp;
    }
}

TEST(TmxEscape, EntitiesAndControlBytes) {
    EXPECT_EQ(TmxEscape("R&D <beta>", false), "R&amp;D &lt;beta&gt;");
    // Quotation marks are escaped only when the second argument is true, as an attribute value
    // needs; in element text they may stand.
    EXPECT_EQ(TmxEscape("say \"hi\"", false), "say \"hi\"");
    EXPECT_EQ(TmxEscape("say \"hi\"", true), "say &quot;hi&quot;");
    EXPECT_EQ(TmxEscape("a\x01\tb\x1f" "c", false), "a\tbc"); // XML cannot hold 0x01, 0x1F
    EXPECT_EQ(TmxEscape("\x83\x5c\x81\x42", false), "\x83\x5c\x81\x42"); // ソ。 passes
}

// Both arguments go in as they are, so a caller expecting an escaped id must pass it escaped, as
// with a&quot;b.
std::string Header(const std::string& srclang, const std::string& id) {
    return "<?xml version=\"1.0\" ?>\r\n<!DOCTYPE tmx SYSTEM \"tmx11.dtd\">\r\n"
           "<tmx version=\"1.1\">\r\n<header\r\n  creationtool=\"Quillmesh\"\r\n"
           "  creationtoolversion=\"1.00\"\r\n  segtype=\"sentence\"\r\n"
           "  o-tmf=\"Quillmesh TMX\"\r\n  adminlang=\"EN-US\"\r\n  srclang=\"" +
           srclang + "\"\r\n  datatype=\"PlainText\"\r\n  creationdate=\"20240305T140709Z\"\r\n"
                     "  creationid=\"" +
           id + "\"\r\n>\r\n</header>\r\n\r\n<body>\r\n";
}

// Languages and segments are given in written order, so a test of bToA swaps both. The unit ends
// with a line holding a single space.
std::string Unit(const std::string& l1, const std::string& s1, const std::string& l2,
                 const std::string& s2, const std::string& id = "QM_TEST") {
    return "<tu creationdate=\"20240305T140709Z\" creationid=\"" + id +
           "\" usagecount=\"0\">\r\n<tuv lang=\"" + l1 + "\">\r\n<seg>" + s1 +
           "</seg>\r\n</tuv>\r\n<tuv lang=\"" + l2 + "\">\r\n<seg>" + s2 +
           "</seg>\r\n</tuv>\r\n</tu>\r\n \r\n";
}

std::string Tmx(const LineList& a, const LineList& b, PairOptions o = {}, TmxOptions t = {}) {
    LineList out{"old"};
    WriteTmx(a, b, o, t, [] { return std::string("20240305T140709Z"); }, out);
    return out.Text();
}

TEST(WriteTmx, EmptyPanesGiveHeaderAndEmptyBody) {
    // No line break follows the closing tmx tag, unlike the last line of the plain writers.
    EXPECT_EQ(Tmx({}, {}), Header("EN-US ", "QM_TEST") + "</body>\r\n</tmx>");
}

TEST(WriteTmx, UnitsInBothOrdersWithoutMarkers) {
    // The marker is dropped before pairing, so the pen sentence meets kPen although their
    // positions differ; "extra" then has no partner and is left out.
    const LineList a{kMarker, " This is a pen. ", "extra"}, b{kPen};
    EXPECT_EQ(Tmx(a, b),
              Header("EN-US ", "QM_TEST") + Unit("EN-US ", "This is a pen.", "JA-01", kPen) +
                  "</body>\r\n</tmx>");
    EXPECT_EQ(Tmx(a, b, {.bToA = true}),
              Header("JA-01", "QM_TEST") + Unit("JA-01", kPen, "EN-US ", "This is a pen.") +
                  "</body>\r\n</tmx>");
}

TEST(WriteTmx, EscapesSegmentsAndAttributes) {
    const TmxOptions t{.langA = "EN-US ", .langB = "JA-01", .creationId = "a\"b"};
    // An empty line on one side still makes a unit, with an empty segment.
    EXPECT_EQ(Tmx(LineList{"R&D <beta>"}, LineList{""}, {}, t),
              Header("EN-US ", "a&quot;b") +
                  Unit("EN-US ", "R&amp;D &lt;beta&gt;", "JA-01", "", "a&quot;b") +
                  "</body>\r\n</tmx>");
    EXPECT_NE(Tmx({}, {}, {}, {.creationId = ""}).find("creationid=\"\""), std::string::npos);
}

TEST(WriteTmx, HeaderAndEveryUnitReadTheClockOnce) {
    int calls = 0;
    LineList out;
    // The clock returns a new day at each call, so the dates show which call filled which place.
    WriteTmx(LineList{"a", "b"}, LineList{"x", "y"}, {}, {},
             [&] { return "2024030" + std::to_string(++calls) + "T000000Z"; }, out);
    EXPECT_EQ(out[11], "  creationdate=\"20240301T000000Z\"");
    EXPECT_EQ(out[17].substr(0, 35), "<tu creationdate=\"20240302T000000Z\"");
    EXPECT_EQ(out[26].substr(0, 35), "<tu creationdate=\"20240303T000000Z\"");
    EXPECT_EQ(calls, 3);
}

TEST(TmxLanguageCodes, DefaultsAndForm) {
    EXPECT_STREQ(kTmxLanguageCodes[kDefaultSourceAItem], "EN-US ");
    EXPECT_STREQ(kTmxLanguageCodes[kDefaultSourceBItem], "JA-01");
    for (const char* code : kTmxLanguageCodes) {
        const std::string c = code;
        // "JA-01" has five characters, while "EN-US " has six with its trailing space, which must
        // not be trimmed from the table.
        EXPECT_EQ(c.size(), c.substr(3, 2) == "01" ? 5u : 6u) << c;
    }
}

} // namespace
