// XmlDeclaration: the XML declaration of documents the program writes, and naming its encoding.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// The declaration line the TMX writer puts first: it names no encoding, which XML readers take
// for UTF-8 (or UTF-16 after its mark).
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" ?>";

// When text begins with exactly the line kXmlDeclaration (followed by CR, LF or nothing), puts
// encoding="encodingName" into it, so a reader decodes the document's bytes as they are
// written.  Any other text is left as it is.
inline void NameXmlEncoding(std::string& text, std::string_view encodingName) {
    if (text.compare(0, kXmlDeclaration.size(), kXmlDeclaration) != 0) return;
    if (text.size() > kXmlDeclaration.size() && text[kXmlDeclaration.size()] != '\r' &&
        text[kXmlDeclaration.size()] != '\n')
        return;
    const std::size_t at = kXmlDeclaration.size() - 2; // before "?>"
    text.insert(at, std::string("encoding=\"").append(encodingName).append("\" "));
}

} // namespace qm
