// NxIniUnit: the per-user settings file: its place, its folders, and the "Size" and "Setting"
// sections that the main window restores.
#include "settings/NxIniUnit.h"

#include "settings/IniText.h"
#include "settings/SettingsError.h"
#include "textio/FileBytes.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

// Maps the main window's settings to keys of one ini document that is held in memory between
// opening and closing. Opening only settles a path, or remembers why none was allowed; the first
// access loads the file, and closing writes the whole document back if Ini() was used. Readers go
// through ReadOnlyIni() and writers through Ini(), so a session that only reads leaves the file
// alone.
constexpr const char* kSize = "Size";
constexpr const char* kSetting = "Setting";
constexpr const char* kRecent = "RecentProjects";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The password entry of the user running the program: its login name and home folder.
std::pair<std::string, std::string> PasswordEntry() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return {found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

} // namespace

void TNxIniUnit::OpenIni(const std::string& programDir) {
    SettingsPlaceInputs in;
    in.programDir = programDir;
    std::error_code ec;
    in.userFolderExists =
        std::filesystem::is_directory(std::filesystem::path(programDir) / "User", ec);
    in.login = LoginName();
    in.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    in.home = Environment("HOME");
    // An unset and an empty HOME both arrive here as empty text, and both fall back to the
    // password entry.
    if (in.home.empty()) in.home = PasswordEntry().second;
    OpenIni(in);
}

void TNxIniUnit::OpenIni(const SettingsPlaceInputs& in) {
    // Pending writes of an earlier session go out first; if that throws WriteError, the new place
    // is not opened.
    CloseIni();
    open_ = true;
    try {
        place_ = ChooseSettingsPlace(in);
    } catch (const SettingsError& e) {
        // The refusal is kept as text, with place_ still empty, until MakeUserFolders() throws it;
        // CloseIni() then finds no file name and writes nothing.
        refused_ = e.what();
    }
}

void TNxIniUnit::CloseIni() {
    if (!open_) return;
    const bool write = changed_ && !place_.file.empty();
    const bool unreadable = unreadable_;
    const std::string file = place_.file;
    const TIniDocument ini = std::move(ini_);
    // What the write needs is now in locals, and the members are reset before the disk is touched,
    // so the object is closed and ready for another OpenIni() even when WriteError leaves here.
    open_ = loaded_ = unreadable_ = changed_ = false;
    ini_ = TIniDocument();
    place_ = SettingsPlace{};
    refused_.clear();
    if (!write) return;
    // A file that could not be read would lose what it holds; a file without any write
    // permission was made read-only on purpose, which even the superuser respects here.
    struct stat st {};
    // The mask covers the write bits of owner, group and others: mode 0444 leaves 0 and is
    // refused, 0644 leaves 0200 and goes on. When stat fails, as for a file not there yet, the
    // write is tried.
    if (unreadable || (::stat(file.c_str(), &st) == 0 && (st.st_mode & 0222) == 0))
        throw WriteError(file);
    try {
        WriteFileAtomically(file, ini.Bytes());
    } catch (const FileError&) {
        throw WriteError(file);
    }
}

void TNxIniUnit::MakeUserFolders() {
    if (!refused_.empty()) throw SettingsError(refused_);
    for (const std::string& folder : place_.folders) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) continue;
        // Makes one level only, so a parent must come earlier in the list. The outcome is judged
        // by looking again rather than by ec, so a folder that another process made in the
        // meantime counts as success.
        std::filesystem::create_directory(folder, ec);
        if (!std::filesystem::is_directory(folder, ec)) throw FolderError(folder);
    }
}

bool TNxIniUnit::IniFileExists() const {
    std::error_code ec;
    return !place_.file.empty() && std::filesystem::exists(place_.file, ec);
}

std::string TNxIniUnit::LoginName() {
    std::string name = PasswordEntry().first;
    if (name.empty()) name = Environment("LOGNAME");
    if (name.empty()) name = Environment("USER");
    return TrimLoginName(name);
}

void TNxIniUnit::Load() {
    if (loaded_) return;
    // Set before reading, so a failed read is not tried again until the file has been closed and
    // reopened.
    loaded_ = true;
    if (place_.file.empty()) return;
    std::error_code ec;
    const auto status = std::filesystem::status(place_.file, ec);
    // A missing file is no failure: the document stays empty and CloseIni() may create the file.
    if (!std::filesystem::exists(status)) return;
    if (!std::filesystem::is_regular_file(status)) {
        unreadable_ = true;
        return;
    }
    try {
        ini_ = TIniDocument(ReadFileBytes(place_.file));
    } catch (const std::exception&) {
        unreadable_ = true;
    }
}

TIniDocument& TNxIniUnit::Ini() {
    Load();
    changed_ = true;
    return ini_;
}

const TIniDocument& TNxIniUnit::ReadOnlyIni() {
    Load();
    return ini_;
}

StoredBounds TNxIniUnit::ReadMainSize() {
    const TIniDocument& ini = ReadOnlyIni();
    auto bound = [&](const char* key) -> std::optional<int> {
        // -1 stands for a missing or unusable key, so a window stored at x = -1 also reads as
        // absent, while -2 comes through.
        const int value = ini.ReadInteger(kSize, key, -1);
        return value == -1 ? std::nullopt : std::optional<int>(value);
    };
    return {bound("MainHeight"), bound("MainWidth"), bound("MainXPosition"),
            bound("MainYPosition")};
}

StoredWindowState TNxIniUnit::ReadMainState() {
    const int state = ReadOnlyIni().ReadInteger(kSize, "MainState", -1);
    if (state == -1) return StoredWindowState::Unchanged;
    return state == 1 ? StoredWindowState::Maximized : StoredWindowState::Normal;
}

void TNxIniUnit::WriteMainState(bool maximized) {
    Ini().WriteInteger(kSize, "MainState", maximized ? 1 : 0);
}

void TNxIniUnit::WriteMainSize(const NormalBounds& bounds) {
    TIniDocument& ini = Ini();
    ini.WriteInteger(kSize, "MainYPosition", bounds.top);
    ini.WriteInteger(kSize, "MainXPosition", bounds.left);
    ini.WriteInteger(kSize, "MainHeight", bounds.height);
    ini.WriteInteger(kSize, "MainWidth", bounds.width);
}

StoredSetting TNxIniUnit::ReadSetting() {
    const TIniDocument& ini = ReadOnlyIni();
    StoredSetting stored;
    auto text = [&](const std::string& key) -> std::optional<std::string> {
        std::optional<std::string> value = ReadIniText(ini, kSetting, key);
        return value && value->empty() ? std::nullopt : value;
    };
    auto item = [&](const char* key) -> std::optional<int> {
        const int value = ini.ReadInteger(kSetting, key, -1);
        return value == -1 ? std::nullopt : std::optional<int>(value);
    };
    for (std::size_t i = 0; i < stored.edits.size(); ++i)
        stored.edits[i] = text("Edit" + std::to_string(i + 1));
    stored.id = text("ID");
    stored.sourceA = item("SourceA");
    stored.sourceB = item("SourceB");
    return stored;
}

void TNxIniUnit::WriteSetting(const SettingValues& values) {
    TIniDocument& ini = Ini();
    // The quotation marks keep outer blanks: a single space is stored between them and survives,
    // whereas without them it would read back empty.
    for (std::size_t i = 0; i < values.edits.size(); ++i)
        WriteIniText(ini, kSetting, "Edit" + std::to_string(i + 1), values.edits[i], true);
    WriteIniText(ini, kSetting, "ID", values.id);
    ini.WriteInteger(kSetting, "SourceA", values.sourceA);
    ini.WriteInteger(kSetting, "SourceB", values.sourceB);
}

std::vector<std::string> TNxIniUnit::ReadRecentProjects() {
    const TIniDocument& ini = ReadOnlyIni();
    std::vector<std::string> paths;
    for (std::size_t n = 1; n <= kRecentProjects; ++n) {
        std::optional<std::string> path = ReadIniText(ini, kRecent, "File" + std::to_string(n));
        // Gaps close up: with File1 and File3 present and File2 missing, the result holds two
        // paths.
        if (path && !path->empty()) paths.push_back(std::move(*path));
    }
    return paths;
}

void TNxIniUnit::WriteRecentProjects(const std::vector<std::string>& paths) {
    TIniDocument& ini = Ini();
    // Each slot is either written or cleared: three paths fill File1 to File3 and delete File4 to
    // File8 with their copies, so no older entry survives. Paths past the eighth are dropped.
    for (std::size_t n = 1; n <= kRecentProjects; ++n) {
        const std::string key = "File" + std::to_string(n);
        if (n <= paths.size())
            WriteIniText(ini, kRecent, key, paths[n - 1]);
        else
            for (const std::string& gone : {key, key + "_UTF8"}) ini.DeleteKey(kRecent, gone);
    }
}

} // namespace qm
