// Cli: argument parsing and the five jobs of quillmesh-cli over the text core.
#include "cli/Cli.h"

#include "align/AlignDictionary.h"
#include "align/Aligner.h"
#include "align/AlignmentStream.h"
#include "align/DictionaryCache.h"
#include "align/DictionaryChoice.h"
#include "divide/DelimiterSets.h"
#include "divide/DivideText.h"
#include "divide/DivisionStream.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "synth/Combine.h"
#include "synth/JoinedTextSink.h"
#include "textio/FileBytes.h"
#include "textio/LineBreak.h"
#include "textio/LineSource.h"
#include "textio/NxFileUnit.h"
#include "textio/ParagraphMarker.h"
#include "textio/ParagraphText.h"
#include "textio/TextFileRead.h"
#include "textio/Utf8.h"

#include "QuillmeshVersion.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qm {

namespace {

// The usage text up to the names of the delimiter sets, and after them.
constexpr const char* kUsageHead =
    "Usage:\n"
    "  quillmesh-cli detect FILE...\n"
    "  quillmesh-cli convert [--code CODE] [--return RET] IN OUT\n"
    "  quillmesh-cli divide  [--side a|b] [--delims LANG] [--delim TEXT]... [--no-markers]\n"
    "                        [--code CODE] [--return RET] IN OUT\n"
    "  quillmesh-cli combine [--format vertical|horizontal|tmx] [--order ab|ba] [--no-trim]\n"
    "                        [--separator TEXT] [--lang-a CODE] [--lang-b CODE] [--id ID]\n"
    "                        [--tmx-date STAMP] [--delete-markers] [--code CODE] [--return RET]\n"
    "                        A B OUT\n"
    "  quillmesh-cli combine --project P.qmalign [--confirmed-only] [the options of combine]\n"
    "                        OUT\n"
    "  quillmesh-cli align   [--delims-a LANG] [--delim-a TEXT]... [--delims-b LANG]\n"
    "                        [--delim-b TEXT]... [--no-markers] [--delete-blank-lines]\n"
    "                        [--auto [--dict FILE | --no-dict]] [the options of combine]\n"
    "                        A B OUT\n"
    "  quillmesh-cli propose [--dict FILE | --no-dict] [--lang-a CODE] [--lang-b CODE]\n"
    "                        [--confidence FILE] [--code CODE] [--return RET]\n"
    "                        A B OUT_A OUT_B\n"
    "  quillmesh-cli propose --project OUT.qmalign [--dict FILE | --no-dict] [--lang-a CODE]\n"
    "                        [--lang-b CODE] A B\n"
    "  quillmesh-cli propose --batch LIST [--jobs N] [the options of propose but\n"
    "                        --confidence]\n"
    "  quillmesh-cli --help | --version\n"
    "\n"
    "Input files are read with automatic encoding detection (UTF-16, UTF-8, Shift_JIS,\n"
    "ISO-2022-JP, EUC-JP).  CODE is unicode (UTF-16 little-endian; also utf16, utf-16,\n"
    "utf16le, utf-16le), utf8 (utf-8), sjis (the default; shift_jis, shift-jis, cp932,\n"
    "windows-31j), jis (iso-2022-jp) or euc (euc-jp, eucjp), in any case.  A character that\n"
    "Shift_JIS lacks is written in a near form (e with an accent as e), and one that EUC-JP and\n"
    "JIS lack (the NEC and IBM characters of Shift_JIS) too (a circled 1 as 1), or as \"?\"; the\n"
    "\"?\" are counted on standard error.  RET is crlf (default), cr or lf.  A side is divided "
    "after each of up to ten delimiters: by default side A's are\n"
    "those of western languages, side B's the Japanese full stop.  --delims LANG (for align\n"
    "--delims-a and --delims-b) takes a language's instead.  --delim values alone replace the\n"
    "whole list; after --delims they are added to the language's.  LANG is one of\n  ";
constexpr const char* kUsageTail =
    ",\nin any case, also with a region (en-US) or as a name (english, japanese).\n"
    "STAMP fixes the TMX creation date, as YYYYMMDDTHHMMSSZ.  OUT - writes to standard output.\n"
    "The values of --delim*, --separator, --lang-a, --lang-b and --id must be UTF-8.  After --\n"
    "every argument is a file name; -h or --help where an option may stand prints this text.\n"
    "combine and align say on standard error how many lines of the longer side had no partner\n"
    "and were left out, and how many control characters a TMX document cannot hold and left\n"
    "out.\n"
    "propose (and align --auto) lines the sentences of A and B up: row n of OUT_A translates\n"
    "row n of OUT_B.  --dict names a dictionary: an EDICT file, or a dictd one by its .index,\n"
    "its .dict.dz or their common stem.  Without --dict or --no-dict, the installed one for\n"
    "the two languages is used and named on standard error: EDICT (Debian's edict) for\n"
    "English and Japanese, FreeDict's (dict-freedict-eng-fra ...) for English and another.\n"
    "The languages are those --lang-a and --lang-b name (en, fra, German, EN-US ...), else\n"
    "guessed from the texts.  --confidence writes each row's confidence, one number a line.\n"
    "propose writes its outputs only when all of them can be written, and never one file\n"
    "twice.  propose --project writes a project file (.qmalign) instead: both texts, the\n"
    "rows, every row's status (auto) and confidence.  combine --project writes the\n"
    "result of a project's sentence panes (with --confirmed-only, of its confirmed rows), with\n"
    "the project's Combine page options where the command line gives none.\n"
    "propose --batch aligns every pair of LIST (- for standard input), one a line: A,\n"
    "B, OUT_A, OUT_B and optionally a confidence file, separated by tabs; blank lines and\n"
    "lines starting with # are skipped.  N pairs are aligned at once (default: one per\n"
    "processor), each dictionary read once; a pair that fails is named on standard error\n"
    "and the others go on.  Dictionaries are cached in $XDG_CACHE_HOME/quillmesh (or\n"
    "~/.cache/quillmesh) so that the next run loads them at once.\n"
    "Exit status: 0 done, 1 usage error, 2 file error (standard output included, or a pair\n"
    "of a batch failed), 3 input refused as binary.\n";

const std::string kUsageText = kUsageHead + DelimiterSetNames() + kUsageTail;

} // namespace

const char* const kCliUsage = kUsageText.c_str();

namespace {

// A usage error; the message says what was wrong with the arguments.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An input refused as binary; the refusal text was already printed.
struct Refused {};

// -h or --help where an option may stand: the usage goes to standard output, status 0.
struct HelpRequested {};

// Standard output did not take everything written to it (a full disk, a closed descriptor).
struct OutputFailed : std::runtime_error {
    OutputFailed() : std::runtime_error("could not write to standard output") {}
};

// Flushes out, which stands for standard output; throws OutputFailed when any write failed.
void CheckWritten(std::ostream& out) {
    if (!out.flush()) throw OutputFailed();
}

// The parsed command line: flags, repeated options in order, and positional arguments.
// Options and file names may mix; after "--" every argument is a file name.  "-h" or "--help"
// where an option may stand throws HelpRequested; as an option's value or after "--" it is
// an ordinary argument.
class Arguments {
public:
    Arguments(const std::vector<std::string>& args, const std::map<std::string, bool>& known) {
        bool optionsEnded = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (optionsEnded) {
                positional_.push_back(a);
                continue;
            }
            if (a == "--") {
                optionsEnded = true;
                continue;
            }
            if (a == "-h" || a == "--help") throw HelpRequested{};
            if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
                positional_.push_back(a);
                continue;
            }
            std::string name = a, value;
            const std::size_t eq = a.find('=');
            const bool inlineValue = eq != std::string::npos;
            if (inlineValue) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            const auto it = known.find(name);
            if (it == known.end()) throw UsageError("unknown option " + name);
            const bool takesValue = it->second;
            if (takesValue && !inlineValue) {
                if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                value = args[++i];
            } else if (!takesValue && inlineValue) {
                throw UsageError(name + " takes no value");
            }
            options_.emplace_back(name, value);
        }
    }

    bool Has(const std::string& name) const {
        for (const auto& [n, v] : options_)
            if (n == name) return true;
        return false;
    }

    // The last value given for name.
    std::optional<std::string> Value(const std::string& name) const {
        std::optional<std::string> v;
        for (const auto& [n, val] : options_)
            if (n == name) v = val;
        return v;
    }

    std::vector<std::string> Values(const std::string& name) const {
        std::vector<std::string> vs;
        for (const auto& [n, v] : options_)
            if (n == name) vs.push_back(v);
        return vs;
    }

    const std::vector<std::string>& Positional(std::size_t count) const {
        if (positional_.size() != count)
            throw UsageError("expected " + std::to_string(count) + " file arguments, got " +
                             std::to_string(positional_.size()));
        return positional_;
    }
    const std::vector<std::string>& Positional() const { return positional_; }

private:
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> positional_;
};

// Where the result goes, and in which form.
struct Output {
    CodeType code = CodeType::Sjis;
    LineBreak ret = LineBreak::CrLf;
    std::ostream* messages = nullptr; // where what the writing lost is told
};

const std::map<std::string, bool> kOutputOptions = {{"--code", true}, {"--return", true}};

const std::map<std::string, bool> kCombineOptions = {
    {"--format", true},    {"--order", true},          {"--no-trim", false},
    {"--separator", true}, {"--lang-a", true},         {"--lang-b", true},
    {"--id", true},        {"--tmx-date", true},       {"--code", true},
    {"--return", true},    {"--delete-markers", false}};

std::map<std::string, bool> Merge(std::map<std::string, bool> a,
                                  const std::map<std::string, bool>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

template <class T>
T Choice(const Arguments& args, const std::string& name, T fallback,
         const std::map<std::string, T>& choices) {
    const auto v = args.Value(name);
    if (!v) return fallback;
    const auto it = choices.find(*v);
    if (it == choices.end()) throw UsageError("bad value for " + name + ": " + *v);
    return it->second;
}

// The names --code takes for each encoding, in lower case: the program's own and the usual
// spellings of the encodings' names.
const std::map<std::string, CodeType> kCodeNames = {
    {"unicode", CodeType::Unicode},  {"utf16", CodeType::Unicode},    {"utf-16", CodeType::Unicode},
    {"utf16le", CodeType::Unicode},  {"utf-16le", CodeType::Unicode}, {"utf8", CodeType::Utf8},
    {"utf-8", CodeType::Utf8},       {"sjis", CodeType::Sjis},        {"shift_jis", CodeType::Sjis},
    {"shift-jis", CodeType::Sjis},   {"shiftjis", CodeType::Sjis},    {"cp932", CodeType::Sjis},
    {"windows-31j", CodeType::Sjis}, {"ms932", CodeType::Sjis},       {"jis", CodeType::Jis},
    {"iso-2022-jp", CodeType::Jis},  {"iso2022jp", CodeType::Jis},    {"euc", CodeType::Euc},
    {"euc-jp", CodeType::Euc},       {"eucjp", CodeType::Euc},        {"euc_jp", CodeType::Euc}};

// The --code value, any case.
CodeType ParseCode(const Arguments& args) {
    const auto v = args.Value("--code");
    if (!v) return CodeType::Sjis;
    std::string lower = *v;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto it = kCodeNames.find(lower);
    if (it == kCodeNames.end()) throw UsageError("bad value for --code: " + *v);
    return it->second;
}

// The output options; what the writing loses is told on messages.
Output ParseOutput(const Arguments& args, std::ostream& messages) {
    Output o;
    o.code = ParseCode(args);
    o.ret = Choice<LineBreak>(
        args, "--return", LineBreak::CrLf,
        {{"crlf", LineBreak::CrLf}, {"cr", LineBreak::Cr}, {"lf", LineBreak::Lf}});
    o.messages = &messages;
    return o;
}

// Says on err that count characters written to where had no form in code, nothing standing
// for them, and became "?"; nothing when there were none.
void ReportUnmappableWritten(const std::string& where, CodeType code, std::size_t count,
                             std::ostream& err) {
    if (count == 0) return;
    err << "quillmesh-cli: " << (where == "-" ? "standard output" : where) << ": "
        << UnmappableText(count, code) << "\n";
}

// Says on err that count control characters could not stand in the TMX document written to
// where and were left out; nothing when there were none.
void ReportLeftOut(const std::string& where, std::size_t count, std::ostream& err) {
    if (count == 0) return;
    err << "quillmesh-cli: " << (where == "-" ? "standard output" : where) << ": "
        << LeftOutControlText(count) << "\n";
}

// Text options arrive as UTF-8; bytes that are not would silently become "?".
void RequireUtf8(const std::string& value, const std::string& name) {
    if (!IsWellFormedUtf8(value)) throw UsageError(name + " is not valid UTF-8 text");
}

// The value of option name, which must be UTF-8 (a usage error otherwise), taken as it is.
std::string OptionText(const std::string& value, const std::string& name) {
    RequireUtf8(value, name);
    return value;
}

// The combine options the arguments give, base's where they give none.
CombineOptions ParseCombine(const Arguments& args, CombineOptions s = {}) {
    s.format = Choice<ResultFormat>(args, "--format", s.format,
                                    {{"vertical", ResultFormat::Vertical},
                                     {"horizontal", ResultFormat::Horizontal},
                                     {"tmx", ResultFormat::Tmx}});
    s.pairs.bToA = Choice<bool>(args, "--order", s.pairs.bToA, {{"ab", false}, {"ba", true}});
    s.pairs.trim = s.pairs.trim && !args.Has("--no-trim");
    if (auto v = args.Value("--separator")) {
        // A line break in the separator would cut every pair's line in two.
        if (FirstBreak(*v)) throw UsageError("--separator must not hold a line break");
        s.separator = OptionText(*v, "--separator");
    }
    if (auto v = args.Value("--lang-a")) s.tmx.langA = OptionText(*v, "--lang-a");
    if (auto v = args.Value("--lang-b")) s.tmx.langB = OptionText(*v, "--lang-b");
    if (auto v = args.Value("--id")) s.tmx.creationId = OptionText(*v, "--id");
    if (auto v = args.Value("--tmx-date")) {
        if (!IsTmxDateTime(*v))
            throw UsageError("--tmx-date must be a real UTC date and time like 20240305T140709Z");
        s.stamp = [stamp = *v] { return stamp; };
    }
    s.deleteMarkers = s.deleteMarkers || args.Has("--delete-markers");
    return s;
}

// The UTF-8 delimiters the options give: those of the language that the (last) setName value
// names, then the name values.  An unknown language is a usage error that lists the known ones.
std::vector<std::string> DelimiterValues(const Arguments& args, const std::string& name,
                                         const std::string& setName) {
    std::vector<std::string> values;
    if (const auto language = args.Value(setName)) {
        const std::optional<DelimiterSet> set = DelimiterSetNamed(*language);
        if (!set)
            throw UsageError("unknown language for " + setName + ": " + *language +
                             " (known: " + DelimiterSetNames() + ")");
        for (const std::string_view d : DelimiterSetUtf8(*set))
            if (!d.empty()) values.emplace_back(d);
    }
    const auto given = args.Values(name);
    values.insert(values.end(), given.begin(), given.end());
    return values;
}

// The delimiter list the setName and name options give (DelimiterValues), or fallback when
// there are none.  A value that is not UTF-8 is a usage error.
DelimiterList ParseDelimiters(const Arguments& args, const std::string& name,
                              const std::string& setName, DelimiterList fallback) {
    const auto values = DelimiterValues(args, name, setName);
    if (values.empty()) return fallback;
    if (values.size() > 10)
        throw UsageError("at most ten delimiters a side (" + setName + " and " + name + ")");
    DelimiterList list;
    for (std::size_t i = 0; i < values.size(); ++i) list[i] = OptionText(values[i], name);
    return list;
}

// Prints the refusal text of a binary input, one line break a line.
void PrintRefusal(const std::string& path, std::string_view message, std::ostream& err) {
    err << "quillmesh-cli: " << path << ": " << LineList::Rejoin(message, BytesOf(LineBreak::Lf))
        << "\n";
}

TNxFileUnit::RefusalHandler RefusalPrinter(const std::string& path, std::ostream& err) {
    return [&path, &err](std::string_view message) { PrintRefusal(path, message, err); };
}

// Reads a file as "Open Source Text" does (ReadTextFile), every line break lineBreak (the
// breaks as they stand when it is empty); a refused file ends the job with status 3.  The
// file's bytes are freed on return.
TextRead ReadRefusing(const std::string& path, std::ostream& err,
                      std::string_view lineBreak = BytesOf(LineBreak::CrLf)) {
    try {
        return ReadTextFile(path, lineBreak);
    } catch (const BinaryFileRefused& refused) {
        PrintRefusal(path, refused.what(), err);
        throw Refused{};
    }
}

// ReadRefusing's text alone.
std::string LoadText(const std::string& path, std::ostream& err,
                     std::string_view lineBreak = BytesOf(LineBreak::CrLf)) {
    return std::move(ReadRefusing(path, err, lineBreak).text);
}

// LoadText as the lines of a source pane.  The breaks stay as the file has them: the list
// splits at every kind.
LineList Load(const std::string& path, std::ostream& err) {
    LineList lines;
    lines.TakeText(LoadText(path, err, {}));
    return lines;
}

// Writes the text that produce makes piece by piece (see TNxFileUnit::EncodePiecesTo) in o's
// encoding to path, or to out for "-".  A file is written only whole; standard output gets
// the bytes as they are made.
void Write(const std::string& path, const ByteProducer& produce, const Output& o,
           std::ostream& out) {
    TNxFileUnit file;
    if (path != "-") {
        file.SavePieces(o.code, path, produce);
    } else {
        file.EncodePiecesTo(o.code, produce, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        CheckWritten(out);
    }
    if (o.messages) ReportUnmappableWritten(path, o.code, file.UnmappableWritten, *o.messages);
}

// An output of a job that writes several, named as the usage names it ("OUT_A"), and its path.
struct NamedOutput {
    std::string name, path;
};

// Refuses, as a usage error, two outputs that would write one file: the second would replace
// the first.  Standard output ("-") may take several, one after the other.
void RefuseOneFileTwice(const std::vector<NamedOutput>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs[i].path == "-" || outputs[j].path == "-") continue;
            if (SameFile(outputs[j].path, outputs[i].path))
                throw UsageError(outputs[j].name + " and " + outputs[i].name +
                                 " name the same file: " + outputs[i].path);
        }
    }
}

// The outputs of a job that writes several, each a path ("-" for standard output) and the
// bytes produce makes for it.  All are written or none: every file is first written beside
// its place, then standard output gets its parts in order, and only when all of that
// succeeded do the files take their places.
class OutputBatch {
public:
    void Add(std::string path, ByteProducer produce) {
        outputs_.push_back({std::move(path), std::move(produce)});
    }

    // Throws FileError, or OutputFailed for standard output; no file is then replaced.
    void Write(std::ostream& out) const {
        std::vector<std::unique_ptr<FileReplacement>> files;
        for (const auto& [path, produce] : outputs_)
            if (path != "-") files.push_back(std::make_unique<FileReplacement>(path, produce));
        for (const auto& [path, produce] : outputs_) {
            if (path != "-") continue;
            produce([&out](std::string_view piece) {
                out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            });
        }
        CheckWritten(out);
        for (const auto& file : files) file->Commit();
    }

private:
    std::vector<std::pair<std::string, ByteProducer>> outputs_;
};

// Writes the lines that put hands to its sink, joined with o's line break, a piece at a time.
template <class Put>
void WriteLines(const std::string& path, const Output& o, std::ostream& out, Put&& put) {
    Write(
        path,
        [&](const ByteSink& sink) {
            JoinedTextSink text(BytesOf(o.ret), sink);
            put(text);
            text.Finish();
        },
        o, out);
}

// Hands the lines to text as "Save as Text" writes them: each with its break, but for an open
// last line.
void PutLines(const LineList& lines, LineSink& text) {
    const std::size_t n = lines.Count();
    for (std::size_t i = 0; i < n; ++i) {
        text.Append(lines[i]);
        if (i + 1 == n && lines.LastLineOpen())
            text.EndOpenLine();
        else
            text.EndLine();
    }
}

// The bytes "Save as Text" writes for lines in o's encoding and break, made when asked for.
ByteProducer EncodedLines(const LineList& lines, const Output& o) {
    return [&lines, o](const ByteSink& sink) {
        TNxFileUnit().EncodePiecesTo(
            o.code,
            [&](const ByteSink& textSink) {
                JoinedTextSink text(BytesOf(o.ret), textSink);
                PutLines(lines, text);
                text.Finish();
            },
            sink);
    };
}

// Saves lines that all end with a break (a divided text's), as they come from the source.
void Save(const std::string& path, LineSource& lines, const Output& o, std::ostream& out) {
    WriteLines(path, o, out, [&lines](LineSink& text) {
        std::string_view line;
        while (lines.Next(line)) text.Line(line);
    });
}

// Saves the parallel text of left and right as Recycle and then "Save as Text" would, writing
// each piece as it is made instead of holding the result.
template <class Side>
void SaveCombined(const std::string& path, Side& left, Side& right, const CombineOptions& s,
                  const Output& o, std::ostream& out) {
    std::size_t leftOut = 0;
    CombineOptions counted = s;
    counted.tmx.leftOut = &leftOut;
    WriteLines(path, o, out, [&](LineSink& text) { Combine(left, right, counted, text); });
    if (o.messages) ReportLeftOut(path, leftOut, *o.messages);
}

// Counts the lines of a source that the result pairs: all of them, or for TMX those that are
// no marker line, as the writers count them.
class PairedLineCounter final : public LineSource {
public:
    PairedLineCounter(LineSource& from, const CombineOptions& opt)
        : from_(from), skipMarkers_(PairsSkipMarkers(opt)) {}
    bool Next(std::string_view& line) override {
        if (!from_.Next(line)) return false;
        if (PairsLine(line, skipMarkers_)) ++count_;
        return true;
    }
    // Reads the lines the result did not need, and returns the count of all.
    std::size_t Total() {
        std::string_view line;
        while (Next(line)) {
        }
        return count_;
    }

private:
    LineSource& from_;
    bool skipMarkers_;
    std::size_t count_ = 0;
};

// Says on err how many lines of the longer side found no partner on the other and were left
// out of the result; nothing when the sides pair up evenly.
void ReportUnpartnered(std::size_t countA, std::size_t countB, std::ostream& err) {
    const PairTally tally = TallyOf(countA, countB);
    if (tally.leftOutA == tally.leftOutB) return;
    const bool aLonger = tally.leftOutA > 0;
    const std::size_t extra = aLonger ? tally.leftOutA : tally.leftOutB;
    const bool one = extra == 1;
    err << "quillmesh-cli: " << extra << (one ? " line of " : " lines of ") << (aLonger ? "A" : "B")
        << (one ? " has" : " have") << " no partner in " << (aLonger ? "B" : "A") << " and "
        << (one ? "was" : "were") << " left out\n";
}

// Saves the parallel text of two sources and says how many lines of the longer side were left
// out, counting the lines the result did not need as well.
void SaveStreamed(const std::string& path, LineSource& left, LineSource& right,
                  const CombineOptions& s, const Output& o, std::ostream& out, std::ostream& err) {
    PairedLineCounter countA(left, s), countB(right, s);
    SaveCombined(path, static_cast<LineSource&>(countA), static_cast<LineSource&>(countB), s, o,
                 out);
    ReportUnpartnered(countA.Total(), countB.Total(), err);
}

// Divides a source text as DIVIDING divides a source pane, blank lines removed afterwards when
// dropBlank, into the form the aligner reads.  With sample, also puts there the lines that
// LanguageSample takes of the divided lines, read in a second division.
ParagraphText DivideIntoParagraphs(const std::string& source, const DelimiterList& delimiters,
                                   bool markers, bool dropBlank, LineList* sample) {
    const auto notBlank = [](std::string_view line) { return !line.empty(); };
    DivisionStream divided(source, delimiters, markers);
    FilteredSource kept(divided, notBlank);
    ParagraphText paragraphs = ReadParagraphs(dropBlank ? static_cast<LineSource&>(kept) : divided);
    if (sample) {
        DivisionStream again(source, delimiters, markers);
        FilteredSource keptAgain(again, notBlank);
        *sample = LanguageSample(dropBlank ? static_cast<LineSource&>(keptAgain) : again,
                                 paragraphs.Lines(), paragraphs.Bytes());
    }
    return paragraphs;
}

int Detect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments a(args, {});
    if (a.Positional().empty()) throw UsageError("detect needs at least one file");
    int status = CliOk;
    for (const auto& path : a.Positional()) {
        try {
            TNxFileUnit file;
            file.DetectFile(path);
            out << path << '\t' << file.CodeName << '\t' << file.ReturnName << '\n';
        } catch (const std::exception& e) {
            err << "quillmesh-cli: " << e.what() << "\n";
            status = CliFile;
        }
    }
    return status;
}

// Converts without building the lines, a piece at a time: the text is rejoined as a line list
// would join it, which is what loading and saving the lines gives.
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments a(args, kOutputOptions);
    const auto& files = a.Positional(2);
    const Output o = ParseOutput(a, err);
    TNxFileUnit file(RefusalPrinter(files[0], err));
    auto convert = [&](const ByteSink& sink) {
        if (!file.ConvertFile(files[0], o.code, BytesOf(o.ret), sink)) throw Refused{};
    };
    if (files[1] == "-") {
        convert([&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        CheckWritten(out);
    } else {
        // Nothing is written unless the whole conversion succeeds.
        WriteFileAtomically(files[1], convert);
    }
    ReportUnmappableWritten(files[1], o.code, file.UnmappableWritten, err);
    return CliOk;
}

int DivideCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments a(
        args,
        Merge({{"--side", true}, {"--delims", true}, {"--delim", true}, {"--no-markers", false}},
              kOutputOptions));
    const auto& files = a.Positional(2);
    const bool sideB = Choice<bool>(a, "--side", false, {{"a", false}, {"b", true}});
    const DelimiterList delimiters = ParseDelimiters(
        a, "--delim", "--delims", sideB ? DefaultDelimitersB() : DefaultDelimitersA());
    const Output o = ParseOutput(a, err);
    // The sentences are written as they are found: neither they nor the working text with its
    // marker lines is held whole.
    const std::string source = LoadText(files[0], err);
    DivisionStream sentences(source, delimiters, !a.Has("--no-markers"));
    Save(files[1], sentences, o, out);
    return CliOk;
}

// combine --project: the result of the project's sentence panes, or of their confirmed rows.
int CombineProject(const Arguments& a, const std::string& path, std::ostream& out,
                   std::ostream& err) {
    const auto& files = a.Positional(1);
    AlignProject project = LoadProject(path);
    const CombineOptions s = ParseCombine(a, project.combine);
    const Output o = ParseOutput(a, err);
    std::array<LineList, 2> panes =
        a.Has("--confirmed-only") ? ConfirmedLines(project) : std::move(project.panes);
    LineListSource linesA(panes[0]), linesB(panes[1]);
    SaveStreamed(files[0], linesA, linesB, s, o, out, err);
    return CliOk;
}

int CombineCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments a(args,
                      Merge(kCombineOptions, {{"--project", true}, {"--confirmed-only", false}}));
    if (const std::optional<std::string> project = a.Value("--project"))
        return CombineProject(a, *project, out, err);
    if (a.Has("--confirmed-only")) throw UsageError("--confirmed-only goes with --project");
    const auto& files = a.Positional(3);
    const CombineOptions s = ParseCombine(a);
    const Output o = ParseOutput(a, err);
    // Both texts are read whole, their lines found as the result needs them.
    const std::string left = LoadText(files[0], err);
    const std::string right = LoadText(files[1], err);
    CrLfTextSource linesA(left), linesB(right);
    SaveStreamed(files[2], linesA, linesB, s, o, out, err);
    return CliOk;
}

const std::map<std::string, bool> kProposeOptions = {{"--dict", true}, {"--no-dict", false}};

// Refuses --dict with --no-dict, and an empty --dict, as usage errors.
void CheckDictionaryOptions(const Arguments& args) {
    if (args.Has("--no-dict") && args.Has("--dict"))
        throw UsageError("--dict and --no-dict exclude each other");
    const std::optional<std::string> given = args.Value("--dict");
    if (given && given->empty()) throw UsageError("--dict needs a file name (--no-dict for none)");
}

// Where an aligning job takes its dictionary from, as the options say.
struct DictionaryOptions {
    bool none = false;                // --no-dict
    std::optional<std::string> given; // --dict
    TextLanguage langA = TextLanguage::Unknown, langB = TextLanguage::Unknown;
    DictionaryPlaces places; // where the choice looks, and the cache folder
};

// The dictionary options; --dict with --no-dict and an empty --dict are usage errors.
DictionaryOptions ParseDictionaryOptions(const Arguments& args, const DictionaryPlaces& places) {
    CheckDictionaryOptions(args);
    DictionaryOptions d;
    d.none = args.Has("--no-dict");
    d.given = args.Value("--dict");
    d.langA = LanguageOfCode(args.Value("--lang-a").value_or(""));
    d.langB = LanguageOfCode(args.Value("--lang-b").value_or(""));
    d.places = places;
    return d;
}

// Takes a note for standard error, without "quillmesh-cli: " and the line break.
using NoteSink = std::function<void(const std::string&)>;

// A NoteSink that prints every note on err.
NoteSink NotesOn(std::ostream& err) {
    return [&err](const std::string& note) { err << "quillmesh-cli: " << note << "\n"; };
}

// The dictionaries one run reads: each loaded once, through the cache, however many pairs use
// it, and shared read-only by the threads that align them.
class DictionaryStore {
public:
    explicit DictionaryStore(std::string cacheDir) : cacheDir_(std::move(cacheDir)) {}

    // The dictionary named, loaded when first asked for; nullptr when no entry could be read
    // from it.  What loading has to say (the cache's note, no entry read) goes to note, once.
    // A dictionary that cannot be read throws the loader's error, again at every ask.
    std::shared_ptr<const AlignDictionary> Get(const NamedDictionary& named, const NoteSink& note) {
        Slot* slot = nullptr;
        {
            const std::lock_guard lock(mutex_);
            std::unique_ptr<Slot>& s = slots_[{named.path, named.format}];
            if (!s) s = std::make_unique<Slot>();
            slot = s.get();
        }
        // Other dictionaries load meanwhile; asks for this one wait for it.
        const std::lock_guard lock(slot->mutex);
        if (!slot->loaded) {
            slot->loaded = true;
            try {
                LoadedDictionary loaded = LoadDictionaryCached(named.path, named.format, cacheDir_);
                if (!loaded.note.empty()) note(loaded.note);
                if (loaded.dictionary.Size() > 0) {
                    slot->dictionary =
                        std::make_shared<const AlignDictionary>(std::move(loaded.dictionary));
                } else {
                    const bool dictd = named.format == DictionaryFormat::Dictd;
                    note(named.path + ": no dictionary entry could be read (" +
                         (dictd ? "one-word translations" : "EDICT in EUC-JP") +
                         " expected); aligning without a dictionary");
                }
            } catch (const std::exception& e) {
                slot->failure = e.what();
            }
        }
        if (slot->failure) throw std::runtime_error(*slot->failure);
        return slot->dictionary;
    }

private:
    struct Slot {
        std::mutex mutex;
        bool loaded = false;
        std::shared_ptr<const AlignDictionary> dictionary;
        std::optional<std::string> failure;
    };
    std::string cacheDir_;
    std::mutex mutex_; // slots_
    std::map<std::pair<std::string, DictionaryFormat>, std::unique_ptr<Slot>> slots_;
};

// Whether the dictionary is chosen by the languages of the texts: neither --no-dict nor --dict.
bool ChoosesDictionary(const DictionaryOptions& d) noexcept {
    return !d.none && !d.given;
}

// The dictionary for aligning two texts: none with --no-dict, the file of --dict, else the
// installed one at places for the two languages (--lang-a and --lang-b where they name one,
// else guessed from the texts' LanguageSample, sampleA and sampleB), which a note names, or
// says that none fits.
std::shared_ptr<const AlignDictionary> DictionaryFor(const DictionaryOptions& d,
                                                     const std::vector<std::string_view>& sampleA,
                                                     const std::vector<std::string_view>& sampleB,
                                                     DictionaryStore& store, const NoteSink& note) {
    if (d.none) return nullptr;
    if (d.given) return store.Get(DictionaryNamed(*d.given), note);
    const DictionaryChoice choice = ChooseDictionaryForTexts(sampleA, sampleB, d.langA, d.langB,
                                                             d.places.dictdDir, d.places.edictPath);
    if (choice.path.empty()) {
        note(ChoiceNote(choice) + "; aligning without one");
        return nullptr;
    }
    note(ChoiceNote(choice));
    return store.Get(DictionaryNamed(choice.path), note);
}

AlignResult Propose(const LineList& a, const LineList& b, const AlignDictionary* dict) {
    AlignOptions options;
    options.encoding = InternalEncoding::Utf8;
    return ProposeAlignment(a, b, dict, options);
}

int AlignCommand(const std::vector<std::string>& args, const DictionaryPlaces& places,
                 std::ostream& out, std::ostream& err) {
    const Arguments a(args, Merge(Merge({{"--delims-a", true},
                                         {"--delim-a", true},
                                         {"--delims-b", true},
                                         {"--delim-b", true},
                                         {"--no-markers", false},
                                         {"--delete-blank-lines", false},
                                         {"--auto", false}},
                                        kCombineOptions),
                                  kProposeOptions));
    const auto& files = a.Positional(3);
    const DelimiterList da = ParseDelimiters(a, "--delim-a", "--delims-a", DefaultDelimitersA());
    const DelimiterList db = ParseDelimiters(a, "--delim-b", "--delims-b", DefaultDelimitersB());
    const bool markers = !a.Has("--no-markers");
    const CombineOptions s = ParseCombine(a);
    const Output o = ParseOutput(a, err);
    const bool deleteBlank = a.Has("--delete-blank-lines");
    if (!a.Has("--auto")) {
        const std::string textA = LoadText(files[0], err);
        const std::string textB = LoadText(files[1], err);
        if (a.Has("--dict") || a.Has("--no-dict"))
            throw UsageError("--dict and --no-dict go with --auto");
        // Divided, paired and written as the sentences are found, so that memory stays near
        // the two texts' size whatever their shape.
        DivisionStream dividedA(textA, da, markers), dividedB(textB, db, markers);
        const auto notBlank = [](std::string_view line) { return !line.empty(); };
        FilteredSource keptA(dividedA, notBlank), keptB(dividedB, notBlank);
        LineSource& linesA = deleteBlank ? static_cast<LineSource&>(keptA) : dividedA;
        LineSource& linesB = deleteBlank ? static_cast<LineSource&>(keptB) : dividedB;
        SaveStreamed(files[2], linesA, linesB, s, o, out, err);
        return CliOk;
    }
    // Proposing an alignment needs every sentence at hand, but not the marker lines: each
    // text is kept as its sentences and the places of its paragraphs, and its source freed.
    const DictionaryOptions dictionary = ParseDictionaryOptions(a, places);
    ParagraphText left, right;
    DictionaryStore store(places.cacheDir);
    std::shared_ptr<const AlignDictionary> dict;
    {
        LineList sampleA, sampleB;
        const bool sampled = ChoosesDictionary(dictionary);
        left = DivideIntoParagraphs(LoadText(files[0], err), da, markers, deleteBlank,
                                    sampled ? &sampleA : nullptr);
        right = DivideIntoParagraphs(LoadText(files[1], err), db, markers, deleteBlank,
                                     sampled ? &sampleB : nullptr);
        dict = DictionaryFor(dictionary, sampleA.Views(), sampleB.Views(), store, NotesOn(err));
    }
    // The rows are written as they are found when the paragraph markers are walls.
    AlignOptions options;
    options.encoding = InternalEncoding::Utf8;
    AlignmentStream rows(std::move(left), std::move(right), dict.get(), options);
    SaveStreamed(files[2], rows.Left(), rows.Right(), s, o, out, err);
    return CliOk;
}

// One confidence a line, as plain ASCII.
std::string ConfidenceText(const std::vector<double>& confidence) {
    std::string text;
    char number[32];
    for (const double c : confidence) {
        std::snprintf(number, sizeof number, "%.3f\n", c);
        text += number;
    }
    return text;
}

// The rows propose makes of two texts' lines, with the dictionary d chooses for them.  The lines
// are let go before the rows are returned: the rows hold every sentence.
AlignResult ProposeLines(LineList left, LineList right, const DictionaryOptions& d,
                         DictionaryStore& store, const NoteSink& note) {
    const std::shared_ptr<const AlignDictionary> dict =
        DictionaryFor(d, LanguageSample(left), LanguageSample(right), store, note);
    return Propose(left, right, dict.get());
}

// One pair for propose: the two texts, and where their aligned rows and confidence go.
struct ProposePair {
    std::string a, b, outA, outB;
    std::optional<std::string> confidence;
};

// Aligns one pair and writes its outputs, all of them or none.  Refusals and what the writing
// lost go to err, the dictionary's notes to note.  Throws as the propose command fails: a
// UsageError for two outputs naming one file, Refused, FileError ...
void ProposeOnePair(const ProposePair& p, const Output& o, const DictionaryOptions& d,
                    DictionaryStore& store, const NoteSink& note, std::ostream& out,
                    std::ostream& err) {
    std::vector<NamedOutput> named = {{"OUT_A", p.outA}, {"OUT_B", p.outB}};
    if (p.confidence) named.push_back({"--confidence", *p.confidence});
    RefuseOneFileTwice(named);
    const AlignResult aligned = ProposeLines(Load(p.a, err), Load(p.b, err), d, store, note);
    // Everything is worked out before the first output is written, and the outputs are put in
    // place together.
    OutputBatch outputs;
    outputs.Add(p.outA, EncodedLines(aligned.a, o));
    outputs.Add(p.outB, EncodedLines(aligned.b, o));
    if (p.confidence) {
        outputs.Add(*p.confidence, [text = ConfidenceText(aligned.confidence)](
                                       const ByteSink& sink) { sink(text); });
    }
    outputs.Write(out);
}

// The source of a project as "Open Source Text" reads it: the text with CR LF breaks, the
// file's kind and first break.  A refused file ends the job with status 3.
ProjectSource ReadSource(const std::string& path, std::ostream& err) {
    TextRead read = ReadRefusing(path, err);
    return {path, read.kind, read.firstBreak, std::move(read.text)};
}

// propose --project: aligns A and B as propose does and saves the project of the result.
void ProposeProject(const std::string& path, const std::string& a, const std::string& b,
                    const DictionaryOptions& d, DictionaryStore& store, const NoteSink& note,
                    std::ostream& err) {
    std::array<ProjectSource, 2> sources = {ReadSource(a, err), ReadSource(b, err)};
    LineList left, right;
    left.SetText(sources[0].text);
    right.SetText(sources[1].text);
    AlignResult aligned = ProposeLines(std::move(left), std::move(right), d, store, note);
    SaveProject(path, ProposedProject(std::move(sources), std::move(aligned.a),
                                      std::move(aligned.b), aligned.confidence));
}

// A line of a --batch list: its pair, or why it gives none.
struct BatchLine {
    std::string name; // the pair's A, or for a line that is no pair, where it stands
    ProposePair pair;
    std::string error; // empty for a pair
};

// The lines of a --batch list ("-": read from in): one pair a line, A, B, OUT_A, OUT_B and an
// optional confidence file, separated by tabs.  Blank lines and those starting with "#" are
// skipped; a line with another number of fields, an empty one, or "-" for an output becomes a
// line whose error says so.  Throws FileError when the list cannot be read.
std::vector<BatchLine> ReadBatchList(const std::string& list, std::istream& in) {
    std::string text;
    if (list == "-") {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw FileError("Cannot read", "standard input", "the read failed");
    } else {
        text = ReadFileBytes(list);
    }
    const std::string where = list == "-" ? "standard input" : list;
    std::vector<BatchLine> lines;
    std::size_t number = 0;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t end = text.find('\n', p);
        if (end == std::string::npos) end = text.size();
        std::string_view line = std::string_view(text).substr(p, end - p);
        p = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (std::size_t f = 0;;) {
            const std::size_t tab = line.find('\t', f);
            fields.emplace_back(line.substr(f, tab == std::string_view::npos ? tab : tab - f));
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        BatchLine b;
        b.name = where + " line " + std::to_string(number);
        if (fields.size() != 4 && fields.size() != 5) {
            b.error = "expected A, B, OUT_A, OUT_B and an optional confidence file, separated "
                      "by tabs; found " +
                      std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields");
        } else if (std::find(fields.begin(), fields.end(), "") != fields.end()) {
            b.error = "a field is empty";
        } else if (std::find(fields.begin() + 2, fields.end(), "-") != fields.end()) {
            b.error = "standard output cannot take the outputs of a batch";
        } else {
            b.name = fields[0];
            b.pair = {fields[0], fields[1], fields[2], fields[3], std::nullopt};
            if (fields.size() == 5) b.pair.confidence = fields[4];
        }
        lines.push_back(std::move(b));
    }
    return lines;
}

// The --jobs value: the number of pairs aligned at once; by default one per processor.
unsigned ParseJobs(const Arguments& args) {
    const std::optional<std::string> v = args.Value("--jobs");
    if (!v) return std::max(1u, std::thread::hardware_concurrency());
    unsigned jobs = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), jobs);
    if (ec != std::errc() || end != v->data() + v->size() || jobs == 0 || jobs > 1024)
        throw UsageError("--jobs takes a number from 1 to 1024: " + *v);
    return jobs;
}

// How often at most a batch says how far it got.
constexpr std::chrono::milliseconds kProgressInterval{500};

// propose --batch: aligns the pairs the list names on jobs threads, each dictionary loaded
// once.  A pair that fails is said on err, and the others go on; the status is CliFile when
// any failed.  Each dictionary note is said once.
int ProposeBatch(const std::string& list, const Arguments& args, const Output& o,
                 const DictionaryOptions& d, std::istream& in, std::ostream& err) {
    if (!args.Positional().empty())
        throw UsageError("--batch takes its files from the list, not from the command line");
    if (args.Has("--confidence"))
        throw UsageError("--confidence does not go with --batch: a list line names its "
                         "confidence file in a fifth field");
    const unsigned jobs = ParseJobs(args);
    const std::vector<BatchLine> lines = ReadBatchList(list, in);
    DictionaryStore store(d.places.cacheDir);
    std::mutex said; // err, notesSaid and the counts
    std::set<std::string> notesSaid;
    std::size_t done = 0, failed = 0;
    auto lastSaid = std::chrono::steady_clock::now();
    const NoteSink note = [&](const std::string& n) {
        const std::lock_guard lock(said);
        if (notesSaid.insert(n).second) err << "quillmesh-cli: " << n << "\n";
    };
    const auto finished = [&](const std::string& messages, bool ok) {
        const std::lock_guard lock(said);
        err << messages;
        ++done;
        if (!ok) ++failed;
        const auto now = std::chrono::steady_clock::now();
        if (done < lines.size() && now - lastSaid >= kProgressInterval) {
            err << "quillmesh-cli: " << done << "/" << lines.size() << " pairs done, " << failed
                << " failed\n";
            lastSaid = now;
        }
    };
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < lines.size();) {
            const BatchLine& line = lines[i];
            std::ostringstream messages, out;
            bool ok = false;
            try {
                if (!line.error.empty()) throw std::runtime_error(line.error);
                ProposeOnePair(line.pair, o, d, store, note, out, messages);
                ok = true;
            } catch (const Refused&) {
                // The refusal, which names the file, is in messages.
            } catch (const std::exception& e) {
                messages << "quillmesh-cli: " << line.name << ": " << e.what() << "\n";
            } catch (...) {
                messages << "quillmesh-cli: " << line.name << ": could not be aligned\n";
            }
            finished(messages.str(), ok);
        }
    };
    std::vector<std::thread> workers;
    const std::size_t threads = std::min<std::size_t>(jobs, lines.size());
    for (std::size_t k = 1; k < threads; ++k) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads already started do the rest
        }
    }
    work();
    for (std::thread& w : workers) w.join();
    if (failed > 0) {
        err << "quillmesh-cli: " << failed << " of " << lines.size() << " pairs failed\n";
        return CliFile;
    }
    err << "quillmesh-cli: " << lines.size() << (lines.size() == 1 ? " pair" : " pairs")
        << " aligned\n";
    return CliOk;
}

int ProposeCommand(const std::vector<std::string>& args, const DictionaryPlaces& places,
                   std::istream& in, std::ostream& out, std::ostream& err) {
    const Arguments a(args, Merge(Merge(kProposeOptions, {{"--confidence", true},
                                                          {"--lang-a", true},
                                                          {"--lang-b", true},
                                                          {"--batch", true},
                                                          {"--jobs", true},
                                                          {"--project", true}}),
                                  kOutputOptions));
    const Output o = ParseOutput(a, err);
    const DictionaryOptions d = ParseDictionaryOptions(a, places);
    if (a.Has("--project") && a.Has("--batch"))
        throw UsageError("--project does not go with --batch");
    if (const std::optional<std::string> list = a.Value("--batch"))
        return ProposeBatch(*list, a, o, d, in, err);
    if (a.Has("--jobs")) throw UsageError("--jobs goes with --batch");
    if (const std::optional<std::string> project = a.Value("--project")) {
        if (a.Has("--confidence"))
            throw UsageError("--confidence does not go with --project: the project holds it");
        if (a.Has("--code") || a.Has("--return"))
            throw UsageError("--code and --return do not go with --project: a project file is "
                             "always UTF-8");
        const auto& files = a.Positional(2);
        DictionaryStore store(places.cacheDir);
        ProposeProject(*project, files[0], files[1], d, store, NotesOn(err), err);
        return CliOk;
    }
    const auto& files = a.Positional(4);
    DictionaryStore store(places.cacheDir);
    ProposeOnePair({files[0], files[1], files[2], files[3], a.Value("--confidence")}, o, d, store,
                   NotesOn(err), out, err);
    return CliOk;
}

int RunCommand(const std::vector<std::string>& args, const DictionaryPlaces& places,
               std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "-h" || command == "--help") throw HelpRequested{};
    if (command == "--version") {
        out << "quillmesh-cli " QM_VERSION "\n";
        return CliOk;
    }
    if (command == "detect") return Detect(args, out, err);
    if (command == "convert") return Convert(args, out, err);
    if (command == "divide") return DivideCommand(args, out, err);
    if (command == "combine") return CombineCommand(args, out, err);
    if (command == "align") return AlignCommand(args, places, out, err);
    if (command == "propose") return ProposeCommand(args, places, in, out, err);
    throw UsageError("unknown command " + command);
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const DictionaryPlaces& places) {
    std::istringstream none;
    return RunCli(args, none, out, err, places);
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const DictionaryPlaces& places) {
    int status = CliOk;
    bool outputFailureSaid = false;
    try {
        status = RunCommand(args, places, in, out, err);
    } catch (const HelpRequested&) {
        out << kCliUsage;
    } catch (const UsageError& e) {
        err << "quillmesh-cli: " << e.what() << "\n\n" << kCliUsage;
        status = CliUsage;
    } catch (const Refused&) {
        status = CliBinary;
    } catch (const OutputFailed& e) {
        err << "quillmesh-cli: " << e.what() << "\n";
        outputFailureSaid = true;
        status = CliFile;
    } catch (const std::exception& e) {
        err << "quillmesh-cli: " << e.what() << "\n";
        status = CliFile;
    }
    // Whatever went to standard output must have arrived before the status can say "done".
    if (!out.flush() && !outputFailureSaid) {
        err << "quillmesh-cli: " << OutputFailed().what() << "\n";
        if (status == CliOk) status = CliFile;
    }
    return status;
}

} // namespace qm
