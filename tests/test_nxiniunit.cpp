// Tests of the settings object: where the file lies, the folders it makes, the "Size" and
// "Setting" sections, and the two errors.
#include "settings/NxIniUnit.h"

#include "settings/PaneRecord.h"
#include "settings/SettingsError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

struct PlaceCase {
    const char* name;
    SettingsPlaceInputs in;
    std::vector<std::string> folders;
    std::string file;
    std::string error; // the folder error's text instead, when not empty
};

class SettingsPlaceChoice : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceChoice, NamesTheFileOrRefuses) {
    const PlaceCase& c = GetParam();
    try {
        const SettingsPlace place = ChooseSettingsPlace(c.in);
        EXPECT_EQ(c.error, "");
        EXPECT_EQ(place.folders, c.folders);
        EXPECT_EQ(place.file, c.file);
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.what(), c.error);
    }
}

const std::string kCannot = "を作成できません。";

INSTANTIATE_TEST_SUITE_P(
    Inputs, SettingsPlaceChoice,
    testing::Values(
        // A User folder beside the program holds one folder per login.
        PlaceCase{"UserFolder", {"/opt/qm", true, "ann", "/x", "/home/ann"},
                  {"/opt/qm/User", "/opt/qm/User/ann"}, "/opt/qm/User/ann/quillmesh.ini", ""},
        // Blanks and control characters around the login name go.
        PlaceCase{"TrimmedLogin", {"/opt/qm/", true, " ann\t\n", "", ""},
                  {"/opt/qm/User", "/opt/qm/User/ann"}, "/opt/qm/User/ann/quillmesh.ini", ""},
        // Login names that would not be one folder inside User are refused.
        PlaceCase{"EmptyLogin", {"/opt/qm", true, "  ", "", ""}, {}, "",
                  "/opt/qm/User" + kCannot},
        PlaceCase{"DotDotLogin", {"/opt/qm", true, "..", "", ""}, {}, "",
                  "/opt/qm/User/.." + kCannot},
        PlaceCase{"DotLogin", {"/opt/qm", true, ".", "", ""}, {}, "", "/opt/qm/User/." + kCannot},
        PlaceCase{"SlashLogin", {"/opt/qm", true, "../../etc", "", ""}, {}, "",
                  "/opt/qm/User/../../etc" + kCannot},
        // Without User: the XDG configuration folder.
        PlaceCase{"Xdg", {"/opt/qm", false, "ann", "/cfg", "/home/ann"},
                  {"/cfg", "/cfg/quillmesh"}, "/cfg/quillmesh/quillmesh.ini", ""},
        // Its default below the home folder.
        PlaceCase{"Home", {"/opt/qm", false, "ann", "", "/home/ann"},
                  {"/home/ann/.config", "/home/ann/.config/quillmesh"},
                  "/home/ann/.config/quillmesh/quillmesh.ini", ""},
        // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
        PlaceCase{"RelativeXdg", {"/opt/qm", false, "ann", "cfg", "/home/ann"},
                  {"/home/ann/.config", "/home/ann/.config/quillmesh"},
                  "/home/ann/.config/quillmesh/quillmesh.ini", ""},
        // The login name plays no part there, even a bad one.
        PlaceCase{"XdgBadLogin", {"/opt/qm", false, "..", "/cfg/", ""},
                  {"/cfg/", "/cfg/quillmesh"}, "/cfg/quillmesh/quillmesh.ini", ""},
        // No absolute folder at all.
        PlaceCase{"Nowhere", {"/opt/qm", false, "ann", "", ""}, {}, "",
                  "~/.config/quillmesh" + kCannot}),
    [](const auto& info) { return std::string(info.param.name); });

// The inputs that put the settings file at dir/cfg/quillmesh/quillmesh.ini.
SettingsPlaceInputs PlaceIn(const TempDir& dir) {
    return {dir.Path(), false, "", dir.File("cfg"), ""};
}

TEST(NxIniUnit, OpeningTouchesNothingAndTheFoldersComeInOrder) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("User"));
    TNxIniUnit unit;
    unit.OpenIni(dir.Path());
    const std::string login = TNxIniUnit::LoginName();
    ASSERT_FALSE(login.empty());
    EXPECT_EQ(unit.IniFileName(), dir.File("User/" + login + "/quillmesh.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("User/" + login)));
    EXPECT_FALSE(unit.IniFileExists());
    unit.MakeUserFolders();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("User/" + login)));
    // Closing after reads alone writes nothing.
    unit.ReadSetting();
    unit.CloseIni();
    EXPECT_FALSE(std::filesystem::exists(dir.File("User/" + login + "/quillmesh.ini")));
}

TEST(NxIniUnit, WritesTheSectionsInTheirKeyOrder) {
    TempDir dir;
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    unit.MakeUserFolders();
    unit.WriteMainState(false);
    unit.WriteMainSize({1, 3, 566, 817});
    SettingValues values;
    values.edits[0] = ". ";
    values.edits[3] = "\" ";
    values.edits[5] = "\xE3\x80\x82"; // 。 as UTF-8; the file holds it as Shift_JIS
    values.id = " X ";
    values.sourceA = 13;
    values.sourceB = -1;
    unit.WriteSetting(values);
    unit.CloseIni();
    std::string expected = "[Size]\nMainState=0\nMainYPosition=1\nMainXPosition=3\n"
                           "MainHeight=566\nMainWidth=817\n\n[Setting]\n";
    for (int i = 1; i <= 20; ++i)
        expected += "Edit" + std::to_string(i) + "=\"" +
                    (i == 6 ? "\x81\x42" : values.edits[std::size_t(i - 1)]) + "\"\n";
    expected += "ID= X \nSourceA=13\nSourceB=-1\n";
    EXPECT_EQ(ReadAll(dir.File("cfg/quillmesh/quillmesh.ini")), expected);

    // Read back: blanks of a quoted box survive, those of ID do not, an empty box and -1 read
    // as nothing.
    unit.OpenIni(PlaceIn(dir));
    const StoredSetting s = unit.ReadSetting();
    EXPECT_EQ(s.edits[0], ". ");
    EXPECT_EQ(s.edits[3], "\" ");
    EXPECT_EQ(s.edits[5], "\xE3\x80\x82");
    EXPECT_EQ(s.edits[2], std::nullopt);
    EXPECT_EQ(s.id, "X");
    EXPECT_EQ(s.sourceA, 13);
    EXPECT_EQ(s.sourceB, std::nullopt);
    unit.CloseIni();
}

struct SizeCase {
    const char* name;
    std::string size; // body of [Size]
    StoredBounds bounds;
    StoredWindowState state;
};

class NxIniUnitSize : public testing::TestWithParam<SizeCase> {};

TEST_P(NxIniUnitSize, AppliesOnlyNumbersOtherThanMinusOne) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("cfg/quillmesh"));
    dir.Write("cfg/quillmesh/quillmesh.ini", "[Size]\n" + GetParam().size);
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    const StoredBounds b = unit.ReadMainSize();
    EXPECT_EQ(b.height, GetParam().bounds.height);
    EXPECT_EQ(b.width, GetParam().bounds.width);
    EXPECT_EQ(b.left, GetParam().bounds.left);
    EXPECT_EQ(b.top, GetParam().bounds.top);
    EXPECT_EQ(unit.ReadMainState(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NxIniUnitSize,
    testing::Values(
        // All present.
        SizeCase{"All", "MainState=1\nMainYPosition=50\nMainXPosition=100\nMainHeight=400\n"
                        "MainWidth=600\n",
                 {400, 600, 100, 50}, StoredWindowState::Maximized},
        // -1 is ignored, -200 applied; "abc" ignored; a state of 2 means normal.
        SizeCase{"Odd", "MainState=2\nMainXPosition=-1\nMainYPosition=-200\nMainHeight=abc\n",
                 {std::nullopt, std::nullopt, std::nullopt, -200}, StoredWindowState::Normal},
        // Nothing there: nothing changes.
        SizeCase{"Empty", "", {}, StoredWindowState::Unchanged},
        // A state of -1 changes nothing either; 0 is normal.
        SizeCase{"MinusOneState", "MainState=-1\n", {}, StoredWindowState::Unchanged},
        SizeCase{"Normal", "MainState=0x0\n", {}, StoredWindowState::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NxIniUnit, KeepsUnknownLinesAndRecordsOfOtherSections) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("cfg/quillmesh"));
    const std::string before = "; kept\r\n[Size]\r\nMainState=1\r\nOdd line\r\n[Mine]\r\nx=1\r\n";
    dir.Write("cfg/quillmesh/quillmesh.ini", before);
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    unit.MakeUserFolders();
    unit.WriteMainState(false);
    WritePaneRecord(unit.Ini(), "Editor1", "Data", "\x01");
    unit.CloseIni();
    EXPECT_EQ(ReadAll(dir.File("cfg/quillmesh/quillmesh.ini")),
              "; kept\r\n[Size]\r\nMainState=0\r\nOdd line\r\n[Mine]\r\nx=1\r\n\r\n"
              "[Editor1]\r\nData_c=1\r\nData_d0=01\r\n");
}

TEST(NxIniUnit, TextsThatShiftJisLacksComeBackExactly) {
    // A delimiter box with an emoji and the creation id "Zoë": the file holds their best fit,
    // which older readers take, and the exact copy this program takes after a restart.
    TempDir dir;
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    unit.MakeUserFolders();
    SettingValues values;
    values.edits[1] = "\xF0\x9F\x98\x80";
    values.id = "Zo\xC3\xAB";
    unit.WriteSetting(values);
    unit.CloseIni();
    const std::string saved = ReadAll(dir.File("cfg/quillmesh/quillmesh.ini"));
    EXPECT_NE(saved.find("Edit2=\"?\"\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ID=Zoe\n"), std::string::npos) << saved;

    unit.OpenIni(PlaceIn(dir));
    const StoredSetting stored = unit.ReadSetting();
    EXPECT_EQ(stored.edits[1], values.edits[1]);
    EXPECT_EQ(stored.id, values.id);
    unit.CloseIni();
}

TEST(NxIniUnit, RecentProjectsComeBackInOrderAndAShorterListLeavesNoOldEntries) {
    // Names Shift_JIS lacks come back exactly; a list written shorter forgets the rest.
    TempDir dir;
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    unit.MakeUserFolders();
    const std::vector<std::string> three = {"/home/zo\xC3\xAB/b.qmalign",
                                            "/tmp/\xE5\xAF\xBE\xE8\xA8\xB3.qmalign", "/a"};
    unit.WriteRecentProjects(three);
    unit.CloseIni();
    unit.OpenIni(PlaceIn(dir));
    EXPECT_EQ(unit.ReadRecentProjects(), three);
    unit.WriteRecentProjects({"/a"});
    unit.CloseIni();
    unit.OpenIni(PlaceIn(dir));
    EXPECT_EQ(unit.ReadRecentProjects(), std::vector<std::string>{"/a"});
    unit.CloseIni();
    const std::string saved = ReadAll(dir.File("cfg/quillmesh/quillmesh.ini"));
    EXPECT_EQ(saved.find("File2"), std::string::npos) << saved;
}

TEST(NxIniUnit, AValueWithAZeroByteIsReadUpToItAndSavedAgain) {
    // A zero byte in a box's value made every later save fail for the value read back.
    TempDir dir;
    std::filesystem::create_directories(dir.File("cfg/quillmesh"));
    dir.Write("cfg/quillmesh/quillmesh.ini", "[Setting]\nEdit1=\".\0 \"\n"s);
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    const StoredSetting stored = unit.ReadSetting();
    ASSERT_EQ(stored.edits[0], ".");
    SettingValues values;
    values.edits[0] = *stored.edits[0];
    unit.MakeUserFolders();
    unit.WriteSetting(values);
    unit.CloseIni();
    const std::string saved = ReadAll(dir.File("cfg/quillmesh/quillmesh.ini"));
    EXPECT_NE(saved.find("Edit1=\".\"\n"), std::string::npos) << saved;
}

TEST(NxIniUnit, AFolderThatCannotBeMadeIsNamed) {
    TempDir dir;
    dir.Write("file", "not a folder");
    TNxIniUnit unit;
    unit.OpenIni(SettingsPlaceInputs{dir.Path(), false, "", dir.File("file/"), ""});
    try {
        unit.MakeUserFolders();
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("file") + "を作成できません。");
    }
    // What was written cannot reach the file; the error says so and the object is closed.
    unit.WriteMainState(true);
    EXPECT_THROW(unit.CloseIni(), SettingsError);
    EXPECT_FALSE(unit.IsOpen());
}

TEST(NxIniUnit, ARefusedLoginWritesNothingAnywhere) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("User"));
    TNxIniUnit unit;
    unit.OpenIni(SettingsPlaceInputs{dir.Path(), true, "..", "", ""});
    EXPECT_EQ(unit.IniFileName(), "");
    try {
        unit.MakeUserFolders();
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("User/..") + "を作成できません。");
    }
    EXPECT_EQ(unit.ReadMainState(), StoredWindowState::Unchanged);
    unit.WriteMainState(true);
    unit.CloseIni();
    EXPECT_EQ(dir.Count(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("User")));
}

struct WriteFailCase {
    const char* name;
    bool asFolder; // the file's name is taken by a folder; else the file is read-only
};

class NxIniUnitWriteFailure : public testing::TestWithParam<WriteFailCase> {};

TEST_P(NxIniUnitWriteFailure, LeavesTheFileAsItWasAndSaysSo) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("cfg/quillmesh"));
    const std::string file = dir.File("cfg/quillmesh/quillmesh.ini");
    if (GetParam().asFolder) {
        std::filesystem::create_directory(file);
    } else {
        dir.Write("cfg/quillmesh/quillmesh.ini", "[Size]\nMainState=1\n");
        ::chmod(file.c_str(), 0444);
    }
    TNxIniUnit unit;
    unit.OpenIni(PlaceIn(dir));
    unit.MakeUserFolders();
    unit.WriteMainState(false);
    try {
        unit.CloseIni();
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), file + " に書き込めません");
    }
    if (!GetParam().asFolder) {
        EXPECT_EQ(ReadAll(file), "[Size]\nMainState=1\n");
    }
    EXPECT_EQ(dir.Count(), 1u); // no temporary file left behind
}

INSTANTIATE_TEST_SUITE_P(Files, NxIniUnitWriteFailure,
                         testing::Values(WriteFailCase{"ReadOnly", false}, // chmod a-w
                                         WriteFailCase{"Folder", true}),   // cannot be read
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
