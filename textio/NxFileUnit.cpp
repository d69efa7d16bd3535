// NxFileUnit: reading text files of any supported encoding into line lists, and writing them.
#include "textio/NxFileUnit.h"

#include "textio/CharRule.h"
#include "textio/FileBytes.h"
#include "textio/InternalText.h"
#include "textio/PieceEncoder.h"
#include "textio/XmlDeclaration.h"

#include <algorithm>
#include <tuple>

namespace qm {

std::string_view XmlEncodingName(CodeType code) noexcept {
    switch (code) {
    case CodeType::Sjis: return "Windows-31J";
    case CodeType::Euc: return "EUC-JP";
    case CodeType::Jis: return "ISO-2022-JP";
    case CodeType::Unicode:
    case CodeType::Utf8: break;
    }
    return {};
}

const char* EncodingName(CodeType code) noexcept {
    switch (code) {
    case CodeType::Unicode: return "UTF-16";
    case CodeType::Utf8: return "UTF-8";
    case CodeType::Sjis: return "Shift_JIS";
    case CodeType::Jis: return "ISO-2022-JP";
    case CodeType::Euc: return "EUC-JP";
    }
    return "";
}

std::string UnmappableText(std::size_t count, CodeType code) {
    return std::to_string(count) + (count == 1 ? " character had no " : " characters had no ") +
           EncodingName(code) + " form and became \"?\"";
}

void TNxFileUnit::SetCode(KanjiCode kind, const char* name) {
    CodeKind = static_cast<int>(kind);
    CodeName = name;
}

void TNxFileUnit::SetCode(KanjiCode kind) {
    SetCode(kind, KanjiCodeName(kind));
}

void TNxFileUnit::NoteReturn(std::string_view text) {
    NoteBreak(FirstBreak(text).value_or(LineBreak::CrLf));
}

void TNxFileUnit::NoteBreak(LineBreak lineBreak) {
    ReturnKind = CodeOf(lineBreak);
    ReturnName = NameOf(lineBreak);
}

void TNxFileUnit::Note(const TextKind& found) {
    SetCode(found.kind, found.name);
    NoteBreak(found.firstBreak);
}

void TNxFileUnit::Note(const TextRead& read) {
    SetCode(read.kind, read.kindName);
    NoteBreak(read.firstBreak);
}

KanjiCode TNxFileUnit::DetectBytes(std::string_view bytes) {
    const TextKind found = DetectTextKind(bytes);
    Note(found);
    return found.kind;
}

KanjiCode TNxFileUnit::DetectFile(const std::string& fileName) {
    const TextKind found = DetectFileKind(fileName);
    Note(found);
    return found.kind;
}

void TNxFileUnit::Refuse() {
    SetCode(KanjiCode::Binary);
    if (onRefuse_) onRefuse_(kBinaryRefusalText);
}

std::optional<TextRead> TNxFileUnit::Read(const std::function<TextRead()>& read) {
    try {
        TextRead found = read();
        Note(found);
        return found;
    } catch (const BinaryFileRefused& refused) {
        // Detection records what it found before the refusal, as DetectFile does.
        if (refused.Seen()) NoteBreak(*refused.Seen());
        Refuse();
        return std::nullopt;
    }
}

bool TNxFileUnit::LoadBytesRejoined(std::string_view bytes, std::string_view lineBreak,
                                    std::string& text) {
    std::optional<TextRead> read = Read([&] { return ReadTextBytes(bytes, lineBreak); });
    if (!read) return false;
    text = std::move(read->text);
    return true;
}

bool TNxFileUnit::LoadBytes(std::string_view bytes, LineList& lines) {
    std::optional<TextRead> read = Read([&] { return ReadTextBytes(bytes, {}); });
    if (!read) return false;
    lines.TakeText(std::move(read->text));
    return true;
}

bool TNxFileUnit::LoadFile(const std::string& fileName, LineList& lines) {
    std::optional<TextRead> read = Read([&] { return ReadTextFile(fileName, {}); });
    if (!read) return false;
    lines.TakeText(std::move(read->text));
    return true;
}

std::optional<TextRead> TNxFileUnit::ReadFile(const std::string& fileName,
                                              std::string_view lineBreak) {
    return Read([&] { return ReadTextFile(fileName, lineBreak); });
}

bool TNxFileUnit::LoadFileRejoined(const std::string& fileName, std::string_view lineBreak,
                                   std::string& text) {
    std::optional<TextRead> read = Read([&] { return ReadTextFile(fileName, lineBreak); });
    if (!read) return false;
    text = std::move(read->text);
    return true;
}

bool TNxFileUnit::LoadAs(KanjiCode kind, const std::string& fileName, LineList& lines) {
    std::optional<TextRead> read = Read([&] { return ReadTextFileAs(kind, fileName, {}); });
    if (!read) return false;
    lines.TakeText(std::move(read->text));
    return true;
}

bool TNxFileUnit::LoadUnicode(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Unicode, f, l);
}
bool TNxFileUnit::LoadUtf8(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Utf8, f, l);
}
bool TNxFileUnit::LoadSjis(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Sjis, f, l);
}
bool TNxFileUnit::LoadJis(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Jis83, f, l);
}
bool TNxFileUnit::LoadEuc(const std::string& f, LineList& l) {
    return LoadAs(KanjiCode::Euc, f, l);
}

std::string TNxFileUnit::Encode(CodeType code, const LineList& lines, int returnType) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return {};
    return EncodeJoined(code, lines.Join(LineBreakOf(returnType)));
}

// The steps every encoding shares: names the encoding in an XML declaration and records the
// kind and first break of what is written.  False for an unknown code.
bool TNxFileUnit::Prepare(CodeType code, std::string& text) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return false;
    const std::string_view xmlName = XmlEncodingName(code);
    if (!xmlName.empty()) NameXmlEncoding(text, xmlName);
    // The encodings keep every CR and LF where the text had it, so the text tells the break.
    NoteReturn(text);
    UnmappableWritten = 0;
    switch (code) {
    case CodeType::Unicode: SetCode(KanjiCode::Unicode); break;
    case CodeType::Utf8: SetCode(KanjiCode::Utf8); break;
    case CodeType::Jis: SetCode(KanjiCode::Jis83); break;
    case CodeType::Euc: SetCode(KanjiCode::Euc); break;
    case CodeType::Sjis: SetCode(KanjiCode::Sjis); break;
    }
    return true;
}

std::string TNxFileUnit::EncodeJoined(CodeType code, std::string text) {
    if (!Prepare(code, text)) return {};
    if (code == CodeType::Utf8) return text.insert(0, "\xEF\xBB\xBF");
    std::string out = code == CodeType::Unicode ? "\xFF\xFE" : "";
    AppendEncoded(code, text, out, &UnmappableWritten);
    return out;
}

namespace {

// Calls f on pieces of text of about kChunk bytes, each ending after a CR or LF or, in a line
// longer than that, at an EncoderCut place, where every encoder is in its first state and no
// character is split.
template <class F> void ForEachChunk(std::string_view text, F&& f) {
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t from = 0;
    while (text.size() - from > kChunk) {
        const std::string_view window = text.substr(from, kChunk);
        std::size_t end = window.find_last_of("\r\n");
        end = end != std::string_view::npos ? end + 1 : EncoderCut(window);
        if (end == 0) {
            // No place in the window: the piece goes on to the first one after it.
            std::size_t at = from + kChunk;
            while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x40) ++at;
            if (at == text.size()) break;
            end = at + 1 - from;
        }
        f(text.substr(from, end));
        from += end;
    }
    f(text.substr(from));
}

} // namespace

void TNxFileUnit::EncodeJoinedTo(CodeType code, std::string text, const ByteSink& sink) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    PieceEncoder encoder(code, *this, sink);
    ForEachChunk(text, [&](std::string_view piece) { encoder.Encode(piece); });
    encoder.Finish();
}

void TNxFileUnit::Save(CodeType code, const std::string& fileName, const LineList& lines,
                       int returnType) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    SaveJoined(code, fileName, lines.Join(LineBreakOf(returnType)));
}

void TNxFileUnit::SaveJoined(CodeType code, const std::string& fileName, std::string joined) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    WriteKeepingFields(
        fileName, [&](const ByteSink& sink) { EncodeJoinedTo(code, std::move(joined), sink); });
}

void TNxFileUnit::WriteKeepingFields(const std::string& fileName, const ByteProducer& produce) {
    // The fields describe the last file read or written: when the write fails, every one of
    // them is put back as it was, whatever the encoder or the producer (which may read through
    // this object) left in it.
    auto fields = std::tie(CodeKind, CodeName, ReturnKind, ReturnName, UnmappableWritten);
    const auto before =
        std::make_tuple(CodeKind, CodeName, ReturnKind, ReturnName, UnmappableWritten);
    try {
        WriteFileAtomically(fileName, produce);
    } catch (...) {
        fields = before;
        throw;
    }
}

void TNxFileUnit::SaveUnicode(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Unicode, f, l, r);
}
void TNxFileUnit::SaveUtf8(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Utf8, f, l, r);
}
void TNxFileUnit::SaveSjis(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Sjis, f, l, r);
}
void TNxFileUnit::SaveJis(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Jis, f, l, r);
}
void TNxFileUnit::SaveEuc(const std::string& f, const LineList& l, int r) {
    Save(CodeType::Euc, f, l, r);
}

} // namespace qm
