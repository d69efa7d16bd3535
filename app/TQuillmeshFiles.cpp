// TQuillmesh: opening source files, Recycle, Delete Markers and Save as Text.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "DialogSeam.h"
#include "PaneText.h"
#include "editor/TEditor.h"
#include "synth/TmxWriter.h"
#include "textio/NxFileUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTextCursor>

namespace qm::gui {

namespace {

const QString kOpenFilter = QStringLiteral("Text Files(*.txt);;All Files(*)");
const QString kSaveFilter = QStringLiteral("Text Files(*.txt);;TMX Files(*.tmx);;All Files(*)");
const QString kSaveTitle = QStringLiteral("Save the parallel text as");

std::string FileSystemName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// «name: encoding, line break», as the text-file object recorded them; with a place,
// «name into place: encoding, line break».
QString FileNote(const QString& fileName, const qm::TNxFileUnit& file,
                 const char* place = nullptr) {
    QString name = QFileInfo(fileName).fileName();
    if (place) name += QStringLiteral(" into ") + QLatin1String(place);
    return QStringLiteral("%1: %2, %3")
        .arg(name, QString::fromStdString(file.CodeName), QString::fromStdString(file.ReturnName));
}

} // namespace

// The name the save dialog proposes: the last name chosen, with ".txt" when it has no extension
// (no "." after its last path delimiter).
QString ProposedSaveName(const QString& saveFileName) {
    const qsizetype slash = saveFileName.lastIndexOf(QLatin1Char('/'));
    const bool hasExtension = saveFileName.indexOf(QLatin1Char('.'), slash + 1) >= 0;
    return hasExtension ? saveFileName : saveFileName + QStringLiteral(".txt");
}

bool TQuillmesh::OpenSourceFile(int target, const QString& fileName) {
    bool opened = false;
    Guarded([&] {
        qm::LineList lines;
        if (!fileUnit_->LoadFile(FileSystemName(fileName), lines)) return; // refused as binary
        // One step of the pane's undo history, so Undo brings back the text it replaced.
        TEditor* pane = editors_[target == 1 ? 3 : 4];
        pane->SetWholeText(PaneTextOf(lines), true);
        pane->moveCursor(QTextCursor::Start); // the new text is read from the top
        QString note = QStringLiteral("Opened ") +
                       FileNote(fileName, *fileUnit_, target == 1 ? "source A" : "source B");
        if (const std::size_t lost = fileUnit_->Unmappable)
            note = UnmappableNote(note + "; ", lost);
        statusBar()->showMessage(note);
        opened = true;
    });
    return opened;
}

void TQuillmesh::OpenFiles(const QStringList& fileNames) {
    for (int i = 0; i < fileNames.size() && i < 2; ++i) OpenSourceFile(i + 1, fileNames[i]);
}

void TQuillmesh::FileOpenExecute() {
    const QString fileName = dialogs_->OpenFileName(this, kOpenFilter);
    if (fileName.isEmpty()) return;
    // Source pane A when it had the focus last; source pane B in every other case.
    OpenSourceFile(activePane_ == 1 ? 1 : 2, fileName);
}

void TQuillmesh::RGFormatClick(int index) {
    combinePage_->RGFormatClick(index);
}

void TQuillmesh::RecycleButtonClick() {
    Guarded([this] {
        const std::function<std::string()> stamp = [this] { return qm::TmxDateTime(clock_()); };
        combinePage_->Recycle(PaneLines(editors_[1]->WholeText()),
                              PaneLines(editors_[2]->WholeText()), stamp);
    });
}

void TQuillmesh::BitBtn5Click() {
    Guarded([this] { combinePage_->DeleteMarkers(); });
}

void TQuillmesh::BitBtn6Click() {
    const QString fileName =
        dialogs_->SaveFileName(this, kSaveTitle, ProposedSaveName(saveFileName_), kSaveFilter);
    if (fileName.isEmpty()) return;
    saveFileName_ = fileName;
    const int ret = returnType_ == 2 || returnType_ == 3 ? returnType_ : 1;
    if (codeType_ < 1 || codeType_ > 5) return;
    Guarded([&] {
        // The pane's lines joined with the chosen break, without a line list in between.
        editors_[5]->CompleteFill();
        std::string text = ToCp932Joined(*editors_[5]->document(), qm::LineBreakOf(ret));
        fileUnit_->SaveJoined(static_cast<qm::CodeType>(codeType_), FileSystemName(fileName),
                              std::move(text));
        QString note = QStringLiteral("Saved ") + FileNote(fileName, *fileUnit_);
        if (const std::size_t lost = fileUnit_->UnmappableWritten)
            note = UnmappableNote(note + "; ", lost, static_cast<qm::CodeType>(codeType_));
        statusBar()->showMessage(note);
    });
}

} // namespace qm::gui
