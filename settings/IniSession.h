// IniSession: the settings file opened for one load or save, and closed however that ends.
#pragma once

#include "settings/NxIniUnit.h"

#include <string>

namespace qm {

// Opens the settings file of the program in programDir and makes its missing folders; the
// file is closed when the session ends.  Close() ends it on purpose and reports a failed write
// by its exception; a session that ends otherwise (an exception on the way out of a load or a
// save) closes without a word, so the failure that ended it is the one reported.  What was
// written before that failure is still written out.
//
// The constructor throws what MakeUserFolders throws, with the file closed again.
class IniSession {
public:
    IniSession(TNxIniUnit& ini, const std::string& programDir);
    ~IniSession();
    IniSession(const IniSession&) = delete;
    IniSession& operator=(const IniSession&) = delete;

    TNxIniUnit& Ini() { return ini_; }
    // Writes out what was written, if anything, and closes; throws WriteError as CloseIni.
    void Close() { ini_.CloseIni(); }

private:
    TNxIniUnit& ini_;
};

} // namespace qm
