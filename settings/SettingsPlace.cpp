// SettingsPlace: where the settings file of the running user lies, and the folders it needs.
#include "settings/SettingsPlace.h"

#include "settings/SettingsError.h"

namespace qm {

namespace {

// Works out the settings path from the given inputs alone, without touching the disk: a User
// folder beside the program wins, then an absolute XDG_CONFIG_HOME, then an absolute home. Folders
// are listed parent first, because MakeUserFolders() creates one level at a time.
bool IsBlankOrControl(char c) {
    // The cast matters where char is signed: bytes of 0x80 and above would be negative and be
    // trimmed as blanks.
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

// a + "/" + b, without doubling a "/" at the end of a.
std::string Join(std::string a, const std::string& b) {
    while (a.size() > 1 && a.back() == '/') a.pop_back();
    if (a.empty() || a.back() != '/') a += '/';
    return a + b;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

} // namespace

std::string TrimLoginName(std::string_view login) {
    while (!login.empty() && IsBlankOrControl(login.front())) login.remove_prefix(1);
    while (!login.empty() && IsBlankOrControl(login.back())) login.remove_suffix(1);
    return std::string(login);
}

SettingsPlace ChooseSettingsPlace(const SettingsPlaceInputs& in) {
    if (in.userFolderExists) {
        const std::string users = Join(in.programDir, "User");
        // Trimmed before the checks below, so a name of ".." with blanks around it is refused too.
        const std::string login = TrimLoginName(in.login);
        // For an empty login this ends in "/", which FolderError drops, so the message names User
        // itself.
        const std::string own = Join(users, login);
        if (login.empty() || login == "." || login == ".." ||
            login.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
            throw FolderError(own);
        return {{users, own}, Join(own, kSettingsFileName)};
    }
    std::string config;
    if (IsAbsolute(in.xdgConfigHome))
        config = in.xdgConfigHome;
    else if (IsAbsolute(in.home))
        config = Join(in.home, ".config");
    else
        throw FolderError("~/.config/quillmesh");
    const std::string own = Join(config, "quillmesh");
    return {{config, own}, Join(own, kSettingsFileName)};
}

} // namespace qm
