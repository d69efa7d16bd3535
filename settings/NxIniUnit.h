// NxIniUnit: the per-user settings file: its place, its folders, and the "Size" and "Setting"
// sections that the main window restores.
#pragma once

#include "settings/IniDocument.h"
#include "settings/SettingsPlace.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The remembered normal bounds of the main window, in pixels.
struct NormalBounds {
    int top = 0, left = 0, height = 0, width = 0;
};

// The "Size" section as read: each bound only when it is present, a number and not -1.
struct StoredBounds {
    std::optional<int> height, width, left, top;
};

// What "MainState" asks of the window.
enum class StoredWindowState { Unchanged, Normal, Maximized };

// The "Setting" section as written: the delimiter boxes Edit1 .. Edit20 (index 0 is Edit1),
// the TMX creation id and the selected items of the two language boxes (-1 none).
struct SettingValues {
    std::array<std::string, 20> edits;
    std::string id;
    int sourceA = -1;
    int sourceB = -1;
};

// The "Setting" section as read: a text only when it reads non-empty, an item only when it is
// a number and not -1.
struct StoredSetting {
    std::array<std::optional<std::string>, 20> edits;
    std::optional<std::string> id;
    std::optional<int> sourceA, sourceB;
};

// The settings object of the main window.  Texts are UTF-8; the file holds them as code page
// 932, with an exact copy of those it lacks (WriteIniText).
//
// Calling order: OpenIni, then MakeUserFolders before anything is written, then reads and
// writes, then CloseIni.  The file is read at the first read or write after OpenIni and
// written, whole and atomically, by CloseIni; so it is open only between the two.  A file that
// cannot be read reads as empty (every key gives its default), and is then never written over.
class TNxIniUnit {
public:
    // Finds the settings file (ChooseSettingsPlace) for the program in programDir, the running
    // user and the environment.  Touches no file and no folder.
    void OpenIni(const std::string& programDir);
    // The same for the given inputs.  A refused place opens no file: MakeUserFolders then
    // throws its folder error, reads give their defaults and nothing is written anywhere.
    void OpenIni(const SettingsPlaceInputs& in);
    // Writes out what was written since OpenIni, if anything, and closes.  Throws WriteError
    // when the file cannot be written: it could not be read, it has no write permission (also
    // for the superuser), or writing failed; the file is then unchanged.  Closed afterwards
    // in every case; nothing when not open.
    void CloseIni();
    bool IsOpen() const { return open_; }

    // Makes the missing folders of the settings file, one at a time, in order.  Throws
    // FolderError naming the first folder that cannot be made, or the folder that the login
    // name was refused for.
    void MakeUserFolders();
    // The settings file's full path; empty before OpenIni or when the place was refused.
    const std::string& IniFileName() const { return place_.file; }
    bool IniFileExists() const;
    // The login name of the user running the program (blanks and control characters trimmed);
    // empty when the system knows none.
    static std::string LoginName();

    StoredBounds ReadMainSize();
    StoredWindowState ReadMainState();
    // MainState: 1 when maximized, else 0.
    void WriteMainState(bool maximized);
    // MainYPosition, MainXPosition, MainHeight, MainWidth, in this order.
    void WriteMainSize(const NormalBounds& bounds);
    StoredSetting ReadSetting();
    // Edit1 .. Edit20 in quotation marks, ID as it is, SourceA, SourceB; each text as
    // WriteIniText stores it.
    void WriteSetting(const SettingValues& values);
    // The "RecentProjects" section: File1, File2 ... the most recent project file first, at most
    // kRecentProjects of them; keys that read empty are skipped.  Writing replaces the list.
    static constexpr std::size_t kRecentProjects = 8;
    std::vector<std::string> ReadRecentProjects();
    void WriteRecentProjects(const std::vector<std::string>& paths);

    // The open document, for the pane records; written (marked changed) with every use.
    TIniDocument& Ini();
    const TIniDocument& ReadOnlyIni();

private:
    void Load();

    bool open_ = false;
    SettingsPlace place_;
    std::string refused_; // the message of a refused place
    bool loaded_ = false;
    bool unreadable_ = false;
    bool changed_ = false;
    TIniDocument ini_;
};

} // namespace qm
