// Reading arbitrary bytes as a text file: TNxFileUnit::DetectBytes and LoadBytes, then writing
// the lines in every encoding.  What is read is well-formed UTF-8, and written as UTF-8 or
// UTF-16 it reads back unchanged.  Converting a piece at a time gives the bytes of the
// whole-text conversion.
#include "fuzz/FuzzCheck.h"

#include "textio/NxFileUnit.h"
#include "textio/StreamConvert.h"
#include "textio/Utf8.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = qmfuzz::AsView(data, size);

    qm::TNxFileUnit detector;
    const qm::KanjiCode kind = detector.DetectBytes(bytes);
    QM_CHECK(kind != qm::KanjiCode::EucOrSjis);
    QM_CHECK(detector.CodeKind == static_cast<int>(kind));
    QM_CHECK(detector.ReturnKind >= qm::ReturnCrLf && detector.ReturnKind <= qm::ReturnLf);

    bool refused = false;
    qm::TNxFileUnit unit([&refused](std::string_view) { refused = true; });
    qm::LineList lines{"untouched"};
    const bool loaded = unit.LoadBytes(bytes, lines);
    // Detection refuses what it sees as binary; loading also refuses any text that a zero byte
    // (a zero unit in UTF-16) would cut short.
    if (kind == qm::KanjiCode::Binary) QM_CHECK(!loaded);
    if (kind != qm::KanjiCode::Unicode && bytes.find('\0') == std::string_view::npos)
        QM_CHECK(loaded == (kind != qm::KanjiCode::Binary));
    QM_CHECK(refused == !loaded);
    if (!loaded) {
        QM_CHECK(lines == qm::LineList{"untouched"});
        QM_CHECK(unit.CodeKind == static_cast<int>(qm::KanjiCode::Binary));
        return 0;
    }
    const std::string text = lines.Text();
    QM_CHECK(lines.TextSize() == text.size());
    for (const auto& line : lines) QM_CHECK(line.find_first_of("\r\n") == std::string::npos);

    // Every encoding and break kind writes without fault.
    for (int code = 1; code <= 5; ++code) {
        for (int ret = qm::ReturnCrLf; ret <= qm::ReturnLf; ++ret) {
            qm::TNxFileUnit writer;
            writer.Encode(static_cast<qm::CodeType>(code), lines, ret);
            if (lines.Count() > 1) QM_CHECK(writer.ReturnKind == ret);
        }
    }

    // The Unicode forms keep every character; a text that starts with U+FEFF would lose it to
    // the mark's place, and a zero would end it.
    QM_CHECK(qm::IsWellFormedUtf8(text));
    if (text.find('\0') == std::string::npos && text.rfind("\xEF\xBB\xBF", 0) != 0) {
        for (const qm::CodeType code : {qm::CodeType::Unicode, qm::CodeType::Utf8}) {
            qm::TNxFileUnit writer;
            const std::string saved = writer.Encode(code, lines, qm::ReturnCrLf);
            QM_CHECK(writer.UnmappableWritten == 0);
            qm::TNxFileUnit reader;
            qm::LineList back;
            QM_CHECK(reader.LoadBytes(saved, back));
            if (back.Text() != text) {
                qmfuzz::PrintBytes("lines", text);
                qmfuzz::PrintBytes("read back", back.Text());
                QM_CHECK(back.Text() == text);
            }
        }
    }

    // The streamed conversion, its pieces, unit and line limits drawn from the input's bytes.
    const auto code = static_cast<qm::CodeType>(1 + size % 5);
    const std::string_view lineBreak = size % 3 == 0 ? "\r\n" : size % 3 == 1 ? "\r" : "\n";
    std::string whole;
    {
        std::string joined;
        qm::TNxFileUnit reader;
        QM_CHECK(reader.LoadBytesRejoined(bytes, lineBreak, joined));
        qm::TNxFileUnit().EncodeJoinedTo(code, std::move(joined),
                                         [&](std::string_view p) { whole.append(p); });
    }
    std::string streamed;
    const qm::ByteSink sink = [&](std::string_view p) { streamed.append(p); };
    const std::size_t seed = size == 0 ? 0 : data[0] ^ data[size - 1];
    qm::StreamConverter converter(kind, code, lineBreak, sink, {1 + seed % 13, 1 + seed % 29});
    for (std::size_t at = 0, k = 0; at < size; ++k) {
        const std::size_t n = 1 + (data[k % size] % 17);
        if (!converter.Feed(bytes.substr(at, n))) break;
        at += n;
    }
    converter.Finish();
    if (streamed != whole) {
        qmfuzz::PrintBytes("whole", whole);
        qmfuzz::PrintBytes("streamed", streamed);
        QM_CHECK(streamed == whole);
    }
    return 0;
}
