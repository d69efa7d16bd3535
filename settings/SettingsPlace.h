// SettingsPlace: where the settings file of the running user lies, and the folders it needs.
#pragma once

#include <string>
#include <vector>

namespace qm {

// What the choice of the settings file depends on.
struct SettingsPlaceInputs {
    std::string programDir;        // the folder of the running program file
    bool userFolderExists = false; // whether programDir holds a folder named "User"
    std::string login;             // the login name of the user, as the system gives it
    std::string xdgConfigHome;     // $XDG_CONFIG_HOME; empty when unset
    std::string home;              // the user's home folder; empty when unknown
};

struct SettingsPlace {
    std::vector<std::string> folders; // made in this order when missing, the file's own last
    std::string file;                 // the settings file's full path
};

// The file name of the settings file.
inline constexpr const char* kSettingsFileName = "quillmesh.ini";

// The login name without blanks and control characters at both ends.
std::string TrimLoginName(std::string_view login);

// A program beside a folder "User" keeps the settings of each user in
// programDir/User/<login>/quillmesh.ini (a portable setup shared by all users of one copy).
// Otherwise the file is $XDG_CONFIG_HOME/quillmesh/quillmesh.ini, or
// <home>/.config/quillmesh/quillmesh.ini when XDG_CONFIG_HOME is unset or not an absolute
// path.  Throws FolderError (SettingsError) for a login name that would not name one folder
// inside User (empty, ".", "..", or holding "/" or a zero byte), and when there is no
// absolute configuration folder to use; nothing outside the settings folder is ever named.
SettingsPlace ChooseSettingsPlace(const SettingsPlaceInputs& in);

} // namespace qm
