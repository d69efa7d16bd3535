// align_eval: runs the aligner over every document of a development set, for evaluate.py.
//
//   align_eval DEV_DIR OUT_DIR [--no-markers] [--drop-markers-b K] [--no-dict | --dict FILE]
//              [--lexical-weight W] [--passes N] [--kinds 11,10,01,21,12] [--cp932]
//
// For each folder DEV_DIR/dNN holding A.lines and B.lines (UTF-8, LF, one unit a line, marker
// lines "= Par(n)...") writes OUT_DIR/dNN/A.aligned and B.aligned (UTF-8, LF) and each row's
// confidence, one a line, to OUT_DIR/dNN/confidence.  --no-markers
// removes the marker lines before aligning; --drop-markers-b K removes every K-th marker line
// of B (from the second on), so that the sides' paragraph counts differ.  The rows are written
// with the units' own UTF-8 text, so that text code page 932 lacks scores as well.  The
// aligner reads the lines in UTF-8, or with --cp932 converted to code page 932 (characters it
// lacks become substitutes).  Without
// --no-dict or --dict FILE the installed dictionary that fits the languages of the first
// document (ChooseDictionary) is used, if any.  Then score with
//   python3 evaluate.py DEV_DIR OUT_DIR
#include "align/AlignDictionary.h"
#include "align/Aligner.h"
#include "align/DictionaryChoice.h"
#include "textio/CodePage932.h"
#include "textio/FileBytes.h"
#include "textio/ParagraphMarker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One side of a document: the lines in the aligner's encoding, and the UTF-8 text of each
// non-empty line that is no marker, in order.
struct SideText {
    qm::LineList lines;
    std::vector<std::string> units;
};

qm::InternalEncoding gEncoding = qm::InternalEncoding::Utf8;

std::string ToAligner(std::string_view utf8) {
    return gEncoding == qm::InternalEncoding::Cp932 ? qm::Utf8ToCp932(utf8) : std::string(utf8);
}

// dropEvery > 0 leaves out every dropEvery-th marker line from the second on.
SideText ReadLines(const fs::path& file, bool markers, std::size_t dropEvery) {
    const std::string utf8 = qm::ReadFileBytes(file.string());
    SideText side;
    std::size_t p = 0, seen = 0;
    while (p < utf8.size()) {
        std::size_t e = utf8.find('\n', p);
        if (e == std::string::npos) e = utf8.size();
        const std::string_view raw = std::string_view(utf8).substr(p, e - p);
        const std::string line = ToAligner(raw);
        p = e + 1;
        if (qm::IsMarkerLine(line)) {
            ++seen;
            if (!markers || (dropEvery > 0 && seen > 1 && seen % dropEvery == 0)) continue;
        } else if (!line.empty()) {
            side.units.emplace_back(raw);
        }
        side.lines.AddLine(line);
    }
    return side;
}

// The rows of one side, each row's units given in their own UTF-8 text: the aligner keeps
// every unit once and in order, so a row is the join of the next units that give its text.
void WriteLines(const fs::path& file, const qm::LineList& rows, const SideText& side) {
    std::string out;
    std::size_t next = 0;
    for (const std::string_view row : rows) {
        if (qm::IsMarkerLine(row)) {
            out += row;
        } else {
            std::string joined, text;
            for (bool first = true; joined != row && next < side.units.size(); first = false) {
                const std::string& unit = side.units[next++];
                joined =
                    first ? ToAligner(unit) : qm::JoinSentences(joined, ToAligner(unit), gEncoding);
                text += (first ? "" : " ") + unit;
                if (joined.size() > row.size()) break;
            }
            out += text;
        }
        out += '\n';
    }
    qm::WriteFileAtomically(file.string(), out);
}

// "11,21,12" as the bead kinds 1-1, 2-1 and 1-2.
std::vector<qm::BeadKind> ParseKinds(const std::string& text) {
    std::vector<qm::BeadKind> kinds;
    for (std::size_t p = 0; p + 1 < text.size(); p += 3)
        kinds.push_back({static_cast<std::uint8_t>(text[p] - '0'),
                         static_cast<std::uint8_t>(text[p + 1] - '0')});
    return kinds;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool markers = true, useDict = true;
    std::size_t dropEvery = 0;
    std::string dictPath;
    std::vector<std::string> dirs;
    qm::AlignOptions opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-markers")
            markers = false;
        else if (args[i] == "--drop-markers-b" && i + 1 < args.size())
            dropEvery = std::stoul(args[++i]);
        else if (args[i] == "--lexical-weight" && i + 1 < args.size())
            opt.lexicalWeight = std::stod(args[++i]);
        else if (args[i] == "--passes" && i + 1 < args.size())
            opt.passes = std::stoi(args[++i]);
        else if (args[i] == "--three")
            opt.kinds.insert(opt.kinds.end(), {{3, 1}, {1, 3}});
        else if (args[i] == "--kinds" && i + 1 < args.size())
            opt.kinds = ParseKinds(args[++i]);
        else if (args[i] == "--cp932")
            gEncoding = qm::InternalEncoding::Cp932;
        else if (args[i] == "--no-dict")
            useDict = false;
        else if (args[i] == "--dict" && i + 1 < args.size())
            dictPath = args[++i];
        else
            dirs.push_back(args[i]);
    }
    if (dirs.size() != 2) {
        std::fprintf(stderr,
                     "usage: align_eval DEV_DIR OUT_DIR [--no-markers] [--drop-markers-b K] "
                     "[--no-dict | --dict FILE] "
                     "[--lexical-weight W] [--passes N] [--kinds 11,10,...] [--cp932]\n");
        return 2;
    }
    opt.encoding = gEncoding;
    try {
        std::vector<fs::path> docs;
        for (const auto& entry : fs::directory_iterator(dirs[0]))
            if (fs::exists(entry.path() / "A.lines")) docs.push_back(entry.path());
        std::sort(docs.begin(), docs.end());
        if (useDict && dictPath.empty() && !docs.empty()) {
            const auto lines = [](const SideText& side) {
                return std::vector<std::string_view>(side.lines.begin(), side.lines.end());
            };
            const SideText a = ReadLines(docs[0] / "A.lines", true, 0);
            const SideText b = ReadLines(docs[0] / "B.lines", true, 0);
            const qm::DictionaryChoice choice = qm::ChooseDictionary(
                qm::GuessLanguage(lines(a), gEncoding), qm::GuessLanguage(lines(b), gEncoding));
            std::fprintf(stderr, "%s\n", choice.reason.c_str());
            dictPath = choice.path;
        }
        std::optional<qm::AlignDictionary> dict;
        if (useDict && !dictPath.empty()) {
            const auto t0 = std::chrono::steady_clock::now();
            dict = qm::AlignDictionary::Load(dictPath);
            const auto t1 = std::chrono::steady_clock::now();
            std::fprintf(stderr, "dictionary %s: %zu entries in %.3f s\n", dictPath.c_str(),
                         dict->Size(), std::chrono::duration<double>(t1 - t0).count());
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (const fs::path& doc : docs) {
            const SideText a = ReadLines(doc / "A.lines", markers, 0);
            const SideText b = ReadLines(doc / "B.lines", markers, dropEvery);
            const qm::AlignResult r =
                qm::ProposeAlignment(a.lines, b.lines, dict ? &*dict : nullptr, opt);
            const fs::path out = fs::path(dirs[1]) / doc.filename();
            fs::create_directories(out);
            WriteLines(out / "A.aligned", r.a, a);
            WriteLines(out / "B.aligned", r.b, b);
            std::string confidence;
            for (const double c : r.confidence) confidence += std::to_string(c) + '\n';
            qm::WriteFileAtomically((out / "confidence").string(), confidence);
        }
        const auto t1 = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%zu documents aligned in %.3f s\n", docs.size(),
                     std::chrono::duration<double>(t1 - t0).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "align_eval: %s\n", e.what());
        return 1;
    }
    return 0;
}
