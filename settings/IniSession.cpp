// IniSession: the settings file opened for one load or save, and closed however that ends.
#include "settings/IniSession.h"

namespace qm {

IniSession::IniSession(TNxIniUnit& ini, const std::string& programDir) : ini_(ini) {
    ini_.OpenIni(programDir);
    try {
        ini_.MakeUserFolders();
    } catch (...) {
        ini_.CloseIni(); // nothing is written yet, so closing writes nothing
        throw;
    }
}

IniSession::~IniSession() {
    try {
        ini_.CloseIni(); // nothing when Close() has run
    } catch (...) {
    }
}

} // namespace qm
