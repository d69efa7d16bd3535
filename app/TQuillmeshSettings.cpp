// TQuillmesh: restoring the window's state from the settings file and storing it there.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "PaneText.h"
#include "editor/TEditor.h"
#include "editor/TEditorProp.h"
#include "settings/IniSession.h"
#include "settings/NxIniUnit.h"
#include "settings/PaneRecord.h"
#include "synth/TmxWriter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <iterator>
#include <stdexcept>

namespace qm::gui {

namespace {

constexpr const char* kRecordStem = "Data";

std::string PaneSection(int n) {
    return "Editor" + std::to_string(n);
}

std::string ProgramDir() {
    return FileSystemName(QCoreApplication::applicationDirPath());
}

// The biggest width and height a stored size may give the window: a hand-edited size of
// millions of pixels would otherwise ask for a buffer of gigabytes when the window is shown.
QSize LargestWindowSize() {
    QSize largest(8192, 8192);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        largest = largest.expandedTo(screen->virtualSize() * 2);
    return largest;
}

// Height, width, left and top, in this order, each only when stored.
void ApplyBounds(QWidget& window, const qm::StoredBounds& b) {
    const QSize largest = LargestWindowSize();
    if (b.height) window.resize(window.width(), qMin(*b.height, largest.height()));
    if (b.width) window.resize(qMin(*b.width, largest.width()), window.height());
    if (b.left) window.move(*b.left, window.y());
    if (b.top) window.move(window.x(), *b.top);
}

// How much of a title bar's width must lie on a screen for the window to be dragged by it.
constexpr int kTitleBarGrip = 60;

// True when the strip of a title bar lies on one available screen: its whole height and at
// least a grip of its width (or the whole of a narrower one).
bool TitleBarShown(const QRect& titleBar) {
    const int grip = qMin(kTitleBarGrip, titleBar.width());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = titleBar.intersected(screen->availableGeometry());
        if (shown.height() == titleBar.height() && shown.width() >= grip) return true;
    }
    return false;
}

// A stored position may lie on a monitor that is gone, or be no position at all; a window
// whose title bar would show on no screen goes to the top left of the primary screen.  The
// frame is not known before the window is shown, so the style's title bar height stands in.
void KeepTitleBarOnScreen(QWidget& window) {
    const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    if (TitleBarShown(QRect(window.pos(), QSize(window.width(), qMax(height, 1))))) return;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        window.move(primary->availableGeometry().topLeft());
}

void ApplyState(QWidget& window, qm::StoredWindowState state) {
    const Qt::WindowStates now = window.windowState();
    if (state == qm::StoredWindowState::Maximized)
        window.setWindowState((now & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (state == qm::StoredWindowState::Normal)
        window.setWindowState(now &
                              ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

bool IsMaximized(const QWidget& window) {
    const Qt::WindowStates s = window.windowState();
    return (s & Qt::WindowMaximized) && !(s & Qt::WindowMinimized);
}

// The item of the language list that the box shows, or -1 when the user typed a code of
// their own.
int SelectedItem(const QComboBox& box) {
    const int item = box.findText(box.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return item < int(std::size(qm::kTmxLanguageCodes)) ? item : -1;
}

// An item outside the list leaves the box as it is.
void SelectItem(QComboBox& box, std::optional<int> item) {
    if (item && *item >= 0 && *item < box.count()) box.setCurrentIndex(*item);
}

qm::SettingValues CurrentSetting(const TQuillmesh& window) {
    qm::SettingValues values;
    for (int n = 1; n <= 20; ++n)
        values.edits[std::size_t(n - 1)] = window.DelimiterBox(n)->text().toStdString();
    const TCombinePage& page = *window.CombinePage();
    values.id = page.CreationIdBox()->text().toStdString();
    values.sourceA = SelectedItem(*page.SourceABox());
    values.sourceB = SelectedItem(*page.SourceBBox());
    return values;
}

void ApplySetting(TQuillmesh& window, const qm::StoredSetting& stored) {
    for (int n = 1; n <= 20; ++n)
        if (const auto& text = stored.edits[std::size_t(n - 1)])
            window.DelimiterBox(n)->setText(QString::fromStdString(*text));
    const TCombinePage& page = *window.CombinePage();
    if (stored.id) page.CreationIdBox()->setText(QString::fromStdString(*stored.id));
    SelectItem(*page.SourceABox(), stored.sourceA);
    SelectItem(*page.SourceBBox(), stored.sourceB);
}

// Each pane in turn from its record through the holder; a pane without a record takes what
// the holder carries from the pane before.  Throws when a record cannot be read, leaving that
// pane and those after it as they are.
void RestorePanes(qm::TNxIniUnit& ini, TEditorProp& holder, const TQuillmesh& window) {
    for (int n = 1; n <= 5; ++n) {
        const std::string record =
            qm::ReadPaneRecord(ini.ReadOnlyIni(), PaneSection(n), kRecordStem);
        if (!record.empty()) {
            const auto prop = DecodeEditorProp(record);
            if (!prop)
                throw std::runtime_error("The display settings of Editor" + std::to_string(n) +
                                         " in " + ini.IniFileName() + " cannot be read");
            holder = *prop;
        }
        holder.AssignTo(*window.Editor(n));
    }
}

void StorePanes(qm::TNxIniUnit& ini, TEditorProp& holder, const TQuillmesh& window) {
    for (int n = 1; n <= 5; ++n) {
        holder.Assign(*window.Editor(n));
        qm::WritePaneRecord(ini.Ini(), PaneSection(n), kRecordStem, EncodeEditorProp(holder));
    }
}

} // namespace

void TQuillmesh::LoadSettings() {
    if (!iniUnit_) return;
    bool firstStart = false;
    Guarded([&] {
        qm::IniSession session(*iniUnit_, ProgramDir());
        qm::TNxIniUnit& ini = session.Ini();
        firstStart = !ini.IniFileExists();
        if (firstStart) return;
        ApplyBounds(*this, ini.ReadMainSize());
        KeepTitleBarOnScreen(*this);
        KeepNormalBounds();
        // The bounds come first, so that leaving the maximized state returns to them.
        ApplyState(*this, ini.ReadMainState());
        ApplySetting(*this, ini.ReadSetting());
        recentProjects_.clear();
        for (const std::string& name : ini.ReadRecentProjects())
            recentProjects_ << QString::fromStdString(name);
        RestorePanes(ini, *editorProp1_, *this);
        session.Close();
    });
    // A first start leaves a file holding the initial values of everything.
    if (firstStart) SaveSettings();
}

void TQuillmesh::SaveSettings() {
    if (!iniUnit_) return;
    Guarded([&] {
        qm::IniSession session(*iniUnit_, ProgramDir());
        qm::TNxIniUnit& ini = session.Ini();
        ini.WriteMainState(IsMaximized(*this));
        ini.WriteMainSize({normalTop_, normalLeft_, normalHeight_, normalWidth_});
        ini.WriteSetting(CurrentSetting(*this));
        std::vector<std::string> recent;
        for (const QString& name : recentProjects_) recent.push_back(name.toStdString());
        ini.WriteRecentProjects(recent);
        StorePanes(ini, *editorProp1_, *this);
        session.Close();
    });
}

} // namespace qm::gui
