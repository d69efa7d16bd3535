// NxFileUnit: reading text files of any supported encoding into line lists, and writing them.
#pragma once

#include "textio/FileBytes.h"
#include "textio/Jconvert.h"
#include "textio/LineList.h"
#include "textio/TextFileRead.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The encodings the writer offers, numbered as the Tools menu numbers them.
enum class CodeType : int { Unicode = 1, Utf8 = 2, Sjis = 3, Jis = 4, Euc = 5 };

// The name an XML declaration gives to code's encoding ("Windows-31J", "EUC-JP",
// "ISO-2022-JP"), or nothing for the Unicode forms, whose byte-order mark tells a reader
// already.  Shift_JIS is named by the name of code page 932, which holds every character the
// text can carry: XML readers take "Shift_JIS" for JIS X 0208 alone.
std::string_view XmlEncodingName(CodeType code) noexcept;

// code's name in messages: "UTF-16", "UTF-8", "Shift_JIS", "ISO-2022-JP" or "EUC-JP".
const char* EncodingName(CodeType code) noexcept;

// The note on count characters (count > 0) that had no form in code, nothing standing for
// them, and became "?": «3 characters had no EUC-JP form and became "?"».
std::string UnmappableText(std::size_t count, CodeType code);

// The text-file object: reads with encoding detection, writes in a chosen encoding and line
// break, and remembers the encoding and first line break of the last file read or written.
//
// File names are paths in the file system's encoding.  Lines hold UTF-8.  Every
// operation that touches a file throws FileError (see FileBytes.h) when the file cannot be
// opened or created; the line list is then left unchanged and nothing is written.
class TNxFileUnit {
public:
    // Receives the refusal text of a binary file; the GUI shows it in a message box.
    using RefusalHandler = std::function<void(std::string_view messageUtf8)>;

    explicit TNxFileUnit(RefusalHandler onRefuse = {}) : onRefuse_(std::move(onRefuse)) {}

    // Detects the file's kind and reads it into lines.  Returns false, leaving lines untouched
    // and CodeKind at 1, when the file is refused as binary (the handler is told first): when
    // detection says binary, and when any text follows a zero byte (in UTF-16, a zero unit),
    // which would end the reading and lose that text.  A file is given up as soon as a piece
    // of it shows it will be refused, before it is read whole: a file without the UTF-16 mark
    // whose first 64 KiB hold a zero byte; a pipe or device as soon as a piece of it holds one,
    // and one with the UTF-16 mark as soon as more input follows a zero unit.  So an endless
    // input such as /dev/zero is refused, not read until memory runs out.
    bool LoadFile(const std::string& fileName, LineList& lines);
    // LoadFile giving the text as LoadBytesRejoined does; the file's bytes are not kept.
    bool LoadFileRejoined(const std::string& fileName, std::string_view lineBreak,
                          std::string& text);
    // ReadTextFile (TextFileRead.h) giving what was read and found, also recorded in the
    // fields; nothing when the file is refused as binary (the handler is told first, and
    // CodeKind is 1).  Throws FileError as LoadFile does.
    std::optional<TextRead> ReadFile(const std::string& fileName,
                                     std::string_view lineBreak = BytesOf(LineBreak::CrLf));

    // The kind of the file (never 6); sets CodeKind/CodeName and, from the sample, the return
    // fields (for UTF-16, from its units).  Reads the first 2049 bytes; when they are pure
    // ASCII, reads on, a piece at a time, to the first byte of 0x80 or above or JIS kanji
    // escape, and decides by the 2049 bytes from there (the UTF-8 test of that sample accepts
    // every valid sequence length), reading on at most 64 MiB.  DetectBytes decides the same.
    // The file is opened once and read once, so a pipe can be detected too.
    KanjiCode DetectFile(const std::string& fileName);

    // Read the file as the named encoding, without detection.  A file with text after a zero
    // byte (in UTF-16, a zero unit) is refused as LoadFile refuses it: false, lines untouched;
    // a pipe or device is given up as LoadFile gives it up.
    bool LoadUnicode(const std::string& fileName, LineList& lines);
    bool LoadUtf8(const std::string& fileName, LineList& lines);
    bool LoadSjis(const std::string& fileName, LineList& lines);
    bool LoadJis(const std::string& fileName, LineList& lines);
    bool LoadEuc(const std::string& fileName, LineList& lines);

    // Write the lines, each followed by the break of returnType (1 CR LF, 2 CR, 3 LF; any other
    // value CR LF) except an open last line.  Shift_JIS, EUC-JP and JIS write a best fit, a
    // stand-in or "?" for what they lack (AppendEncoded, InternalText.h); every "?" is counted
    // in UnmappableWritten.
    void SaveUnicode(const std::string& fileName, const LineList& lines, int returnType);
    void SaveUtf8(const std::string& fileName, const LineList& lines, int returnType);
    void SaveSjis(const std::string& fileName, const LineList& lines, int returnType);
    void SaveJis(const std::string& fileName, const LineList& lines, int returnType);
    void SaveEuc(const std::string& fileName, const LineList& lines, int returnType);

    // Dispatches to the Save operation of code; any other value writes nothing.
    void Save(CodeType code, const std::string& fileName, const LineList& lines, int returnType);
    // Save for a text whose line breaks are final already (a line list joined with the chosen
    // break); takes the text over.
    void SaveJoined(CodeType code, const std::string& fileName, std::string joined);

    // Converts a file to code, every line break made lineBreak, handing the bytes to sink: what
    // LoadFile and then saving the lines joined with lineBreak would write.  A regular file is
    // read and converted a piece at a time, so memory stays bounded whatever its size (a line
    // is cut where no character can be split, so only a line of more than 8 MiB without a
    // single byte below 0x40, or one of more than 1 MiB of encoded text without one, is held
    // whole); a pipe or device is read whole once, or given up as LoadFile gives it up.
    // Returns false, having written nothing, when the file is refused as binary (LoadFile's
    // rules; the handler is told).  CodeKind and CodeName describe the file read;
    // UnmappableWritten counts the characters that the encoding written lacks.
    // Throws FileError when the file cannot be read or becomes shorter while it is read.
    bool ConvertFile(const std::string& fileName, CodeType code, std::string_view lineBreak,
                     const ByteSink& sink);

    // The kind of the first line break of text: 1 "CRLF" (also for none), 2 "CR", 3 "LF".
    void NoteReturn(std::string_view text);

    // The byte-level halves of the operations above, for callers that hold the bytes already.
    // Decode: kind as DetectFile/LoadFile decide it, then the text as the matching Load reads
    // it.  Encode: the bytes that Save(code, ...) writes; updates the fields like Save.
    KanjiCode DetectBytes(std::string_view bytes);
    bool LoadBytes(std::string_view bytes, LineList& lines);
    // What LoadBytes and then the lines' Text() give, with lineBreak for every line break,
    // without building the lines or copying text that needs no conversion.
    bool LoadBytesRejoined(std::string_view bytes, std::string_view lineBreak, std::string& text);
    //
    // Encoding never reinterprets the text's line breaks: the lines are joined with the chosen
    // break, and a CR or LF inside a line is written as it stands.  A text that begins with the
    // line kXmlDeclaration (XmlDeclaration.h) gets the encoding named in it when code is SJIS,
    // JIS or EUC.  An unknown code gives no bytes and changes no field.
    std::string Encode(CodeType code, const LineList& lines, int returnType);
    // Encode for a text whose breaks are final already; takes the text over.
    std::string EncodeJoined(CodeType code, std::string joined);
    // EncodeJoined handing the bytes to sink in pieces: the Unicode forms a chunk of the text
    // at a time, so that no whole copy in those forms is made.
    void EncodeJoinedTo(CodeType code, std::string joined, const ByteSink& sink);
    // EncodeJoinedTo for a text that is made piece by piece, so that neither it nor its bytes
    // are ever held whole: produce hands the pieces of the text, in order, to the sink it is
    // given, each encoded and handed to sink as it comes.  Every piece but the last must end
    // right after a line break (CR or LF), which is where the encoders' states are the same
    // whether the text is encoded whole or in pieces; empty pieces are skipped.  The bytes and
    // fields are those of EncodeJoinedTo for the pieces joined.
    void EncodePiecesTo(CodeType code, const ByteProducer& produce, const ByteSink& sink);
    // SaveJoined for a text made piece by piece (see EncodePiecesTo).  An exception from
    // produce fails the save like any other: the file and the fields stay as they were.
    void SavePieces(CodeType code, const std::string& fileName, const ByteProducer& produce);

    int CodeKind = 0;
    std::string CodeName;
    int ReturnKind = 0;
    std::string ReturnName;
    // Characters of the last text written that the encoding written lacks, with nothing to
    // stand for them (see AppendEncoded), each written as "?"; always 0 for UTF-8 and UTF-16.
    std::size_t UnmappableWritten = 0;

private:
    friend class PieceEncoder; // encodes as EncodeJoinedTo does, a piece at a time

    // Record what a detection or a read found in the fields.
    void NoteBreak(LineBreak lineBreak);
    void Note(const TextKind& found);
    void Note(const TextRead& read);
    // Runs read (ReadTextFile and its kin) and records what it found; a refusal as binary is
    // recorded and told to the handler (Refuse), and gives nothing.
    std::optional<TextRead> Read(const std::function<TextRead()>& read);
    // Records the kind BINARY and tells the handler the refusal text.
    void Refuse();
    bool LoadAs(KanjiCode kind, const std::string& fileName, LineList& lines);
    void SetCode(KanjiCode kind, const char* name);
    void SetCode(KanjiCode kind); // with the name KanjiCodeName gives
    bool Prepare(CodeType code, std::string& text);
    // Writes fileName atomically with the bytes produce makes; when the write fails, all the
    // public fields keep what they held before and the error goes on.
    void WriteKeepingFields(const std::string& fileName, const ByteProducer& produce);

    RefusalHandler onRefuse_;
};

} // namespace qm
