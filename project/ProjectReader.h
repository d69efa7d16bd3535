// ProjectReader: reading a project file (.qmalign, docs/project-format.md) back into a project.
#pragma once

#include "project/AlignProject.h"

#include <string>
#include <string_view>

namespace qm {

// The format version this program writes, and the newest it reads.
inline constexpr unsigned kProjectFormat = 1;

// The project that bytes, a project file, holds.  fileName only names the file in messages.
// Anything but a whole, well-formed project file of a format this program reads throws
// ProjectError «fileName: what is wrong»: malformed or truncated XML (with libxml2's line and
// column), another root element, a newer format, a document type declaration or entity
// reference (never expanded, nothing fetched), an unknown element, attribute value or status,
// a confidence that is no number in [0, 1], row statuses that do not match the rows, a missing
// required part.  Nothing outside bytes is read.
AlignProject ReadProject(std::string_view bytes, const std::string& fileName);

// ReadProject of the file at path.  Throws FileError when it cannot be read.
AlignProject LoadProject(const std::string& path);

} // namespace qm
