// ProjectError: why a project file could not be read or written.
#include "project/ProjectError.h"

namespace qm {

ProjectError::ProjectError(const std::string& fileName, const std::string& problem)
    : std::runtime_error(fileName + ": " + problem) {}

} // namespace qm
