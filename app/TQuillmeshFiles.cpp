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
#include <optional>
#include <string_view>

namespace qm::gui {

namespace {

const QString kOpenFilter = QStringLiteral("Text Files(*.txt);;All Files(*)");
const QString kSaveFilter = QStringLiteral("Text Files(*.txt);;TMX Files(*.tmx);;All Files(*)");
const QString kSaveTitle = QStringLiteral("Save the parallel text as");

// «name: encoding, line break»; with a place, «name into place: encoding, line break».
QString FileNote(const QString& fileName, std::string_view encoding, std::string_view lineBreak,
                 const char* place = nullptr) {
    QString name = QFileInfo(fileName).fileName();
    if (place) name += QStringLiteral(" into ") + QLatin1String(place);
    return QStringLiteral("%1: %2, %3")
        .arg(name, QString::fromUtf8(encoding.data(), qsizetype(encoding.size())),
             QString::fromUtf8(lineBreak.data(), qsizetype(lineBreak.size())));
}

} // namespace

// The name the save dialog proposes: the last name chosen, with ".txt" when it has no extension
// (no "." after its last path delimiter).
QString ProposedSaveName(const QString& saveFileName) {
    const qsizetype slash = saveFileName.lastIndexOf(QLatin1Char('/'));
    const bool hasExtension = saveFileName.indexOf(QLatin1Char('.'), slash + 1) >= 0;
    return hasExtension ? saveFileName : saveFileName + QStringLiteral(".txt");
}

bool TQuillmesh::OpenSourceFile(Side side, const QString& fileName) {
    bool opened = false;
    Guarded([&] {
        // The text with every line break CR LF, as a line list's text gives it.
        const std::optional<qm::TextRead> read = fileUnit_->ReadFile(FileSystemName(fileName));
        if (!read) return; // refused as binary
        // One step of the pane's undo history, so Undo brings back the text it replaced.
        TEditor* pane = PaneOf(SourceOf(side));
        pane->SetWholeText(FromCoreLf(read->text), true);
        pane->moveCursor(PaneCursor::Start); // the new text is read from the top
        sourceFiles_[std::size_t(side)] = {fileName, read->kind, read->firstBreak};
        statusBar()->showMessage(QStringLiteral("Opened ") +
                                 FileNote(fileName, read->kindName, qm::NameOf(read->firstBreak),
                                          side == Side::A ? "source A" : "source B"));
        opened = true;
    });
    return opened;
}

void TQuillmesh::OpenFiles(const QStringList& fileNames) {
    if (fileNames.size() == 1 && IsProjectFile(fileNames.front())) {
        OpenProject(fileNames.front());
        return;
    }
    const Side sides[] = {Side::A, Side::B};
    for (int i = 0; i < fileNames.size() && i < 2; ++i) OpenSourceFile(sides[i], fileNames[i]);
}

void TQuillmesh::FileOpenExecute() {
    const QString fileName = dialogs_->OpenFileName(this, kOpenFilter);
    if (fileName.isEmpty()) return;
    // Source pane A when it had the focus last; source pane B in every other case.
    OpenSourceFile(activePane_ == Pane::SourceA ? Side::A : Side::B, fileName);
}

void TQuillmesh::RGFormatClick(int index) {
    combinePage_->RGFormatClick(index);
}

void TQuillmesh::RecycleButtonClick() {
    Guarded([this] {
        const std::function<std::string()> stamp = [this] { return qm::TmxDateTime(clock_()); };
        combinePage_->Recycle(PaneLines(PaneOf(Pane::SentenceA)->WholeText()),
                              PaneLines(PaneOf(Pane::SentenceB)->WholeText()), stamp);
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
    const qm::LineBreak lineBreak = returnType_;
    Guarded([&] {
        // The pane's lines joined with the chosen break, without a line list in between.
        TEditor* result = PaneOf(Pane::Result);
        result->CompleteFill();
        std::string text = ToCoreJoined(*result->document(), qm::BytesOf(lineBreak));
        fileUnit_->SaveJoined(codeType_, FileSystemName(fileName), std::move(text));
        QString note = QStringLiteral("Saved ") +
                       FileNote(fileName, fileUnit_->CodeName, fileUnit_->ReturnName);
        // Only Shift_JIS, EUC-JP and ISO-2022-JP lose characters, each counted as one "?".
        if (const std::size_t lost = fileUnit_->UnmappableWritten)
            note += QStringLiteral(" \u2014 ") +
                    QString::fromStdString(qm::UnmappableText(lost, codeType_));
        statusBar()->showMessage(note);
        saved_.result = HistorySerial(Pane::Result);
    });
}

} // namespace qm::gui
