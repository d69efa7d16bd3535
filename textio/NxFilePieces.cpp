// NxFilePieces: TNxFileUnit encoding and saving a text that is made piece by piece.
#include "textio/CodePage932.h"
#include "textio/NxFileUnit.h"

namespace qm {

void TNxFileUnit::EncodePiece(CodeType code, std::string_view piece, std::string& out,
                              const ByteSink& sink) {
    out.clear();
    switch (code) {
    case CodeType::Unicode: AppendCp932AsUtf16Le(piece, out); break;
    case CodeType::Utf8: AppendCp932AsUtf8(piece, out); break;
    case CodeType::Jis: AppendSjisAsJis(piece, out); break;
    case CodeType::Euc: AppendSjisAsEuc(piece, out); break;
    case CodeType::Sjis: sink(piece); return;
    }
    sink(out);
}

void TNxFileUnit::EncodePiecesTo(CodeType code, const ByteProducer& produce, const ByteSink& sink) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    bool first = true;
    std::string out; // reused for every piece
    // The first piece holds the first line whole, so the XML declaration is named and the
    // first line break noted as for the whole text.
    const auto begin = [&](std::string& piece) {
        Prepare(code, piece);
        if (code == CodeType::Unicode) sink("\xFF\xFE");
        if (code == CodeType::Utf8) sink("\xEF\xBB\xBF");
        first = false;
    };
    produce([&](std::string_view piece) {
        if (piece.empty()) return;
        if (!first) {
            EncodePiece(code, piece, out, sink);
            return;
        }
        std::string head(piece);
        begin(head);
        EncodePiece(code, head, out, sink);
    });
    if (first) {
        std::string empty;
        begin(empty);
    }
}

void TNxFileUnit::SavePieces(CodeType code, const std::string& fileName,
                             const ByteProducer& produce) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    // The fields describe the last file written: keep the old ones when the write fails.
    const TNxFileUnit before = *this;
    try {
        WriteFileAtomically(fileName,
                            [&](const ByteSink& sink) { EncodePiecesTo(code, produce, sink); });
    } catch (...) {
        CodeKind = before.CodeKind;
        CodeName = before.CodeName;
        ReturnKind = before.ReturnKind;
        ReturnName = before.ReturnName;
        throw;
    }
}

} // namespace qm
