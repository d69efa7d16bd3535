// The project reader on any bytes: a project or a ProjectError, never anything else; a project
// read is written and read back as the same project, and writing it again gives the same bytes.
#include "fuzz/FuzzCheck.h"

#include "project/ProjectError.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::AlignProject project;
    try {
        project = qm::ReadProject(qmfuzz::AsView(data, size), "fuzz.qmalign");
    } catch (const qm::ProjectError& e) {
        QM_CHECK(std::string(e.what()).rfind("fuzz.qmalign: ", 0) == 0);
        return 0;
    }
    QM_CHECK(qm::ProjectProblem(project).empty());
    const std::string bytes = qm::ProjectBytes(project);
    const qm::AlignProject back = qm::ReadProject(bytes, "again.qmalign");
    QM_CHECK(qm::SameProject(project, back));
    QM_CHECK(qm::ProjectBytes(back) == bytes);
    return 0;
}
