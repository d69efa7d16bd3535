// ProjectWriter: writing an alignment project as a project file (.qmalign, docs/project-format.md).
#pragma once

#include "project/AlignProject.h"
#include "textio/FileBytes.h"

#include <string>

namespace qm {

// Hands the bytes of project's file, format 1, to sink piece by piece.  Every byte of every text
// is kept (see the escaping in docs/project-format.md).  A project that breaks its invariant
// (ProjectProblem) throws ProjectError naming "project" before anything is written; an exception
// from sink is passed on as it is.
void WriteProject(const AlignProject& project, const ByteSink& sink);

// The whole file as one string.  Throws as WriteProject.
std::string ProjectBytes(const AlignProject& project);

// Replaces path by project's file atomically (WriteFileAtomically): path either keeps what it
// held or holds the whole new file.  Throws ProjectError naming path for a project that breaks
// its invariant, FileError when the file cannot be written.
void SaveProject(const std::string& path, const AlignProject& project);

} // namespace qm
