// SettingsError: the two failures of the settings file that the window shows to the user.
#include "settings/SettingsError.h"

namespace qm {

SettingsError FolderError(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return SettingsError(folder + "を作成できません。");
}

SettingsError WriteError(const std::string& file) {
    return SettingsError(file + " に書き込めません");
}

} // namespace qm
