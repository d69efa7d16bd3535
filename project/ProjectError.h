// ProjectError: why a project file could not be read or written.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// A project file that cannot be read (damaged, truncated, foreign, hand-edited wrongly) or a
// project that cannot be written.  what() is «FILE: what is wrong», FILE as the caller named it;
// for malformed XML it also gives the line and column libxml2 stopped at.
class ProjectError : public std::runtime_error {
public:
    ProjectError(const std::string& fileName, const std::string& problem);
};

} // namespace qm
