// NxFilePieces: TNxFileUnit encoding and saving a text that is made piece by piece.
#include "textio/NxFileUnit.h"
#include "textio/PieceEncoder.h"

namespace qm {

void TNxFileUnit::EncodePiecesTo(CodeType code, const ByteProducer& produce, const ByteSink& sink) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    PieceEncoder encoder(code, *this, sink);
    produce([&](std::string_view piece) { encoder.Encode(piece); });
    encoder.Finish();
}

void TNxFileUnit::SavePieces(CodeType code, const std::string& fileName,
                             const ByteProducer& produce) {
    if (code < CodeType::Unicode || code > CodeType::Euc) return;
    WriteKeepingFields(fileName,
                       [&](const ByteSink& sink) { EncodePiecesTo(code, produce, sink); });
}

} // namespace qm
