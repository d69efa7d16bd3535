// SettingsError: the two failures of the settings file that the window shows to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// A folder of the settings file that could not be made, or a settings file that could not be
// written.  The message is UTF-8 and is shown as it is.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<folder>を作成できません。" for a folder that could not be made; a trailing "/" of the
// folder is left out.
SettingsError FolderError(std::string folder);
// "<file> に書き込めません" for a settings file that could not be written.
SettingsError WriteError(const std::string& file);

} // namespace qm
