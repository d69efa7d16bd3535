// TQuillmesh: the main window with its two pages, five panes and every command.
#pragma once

#include "Actions.h"
#include "AutoAlignJob.h"
#include "DivideJob.h"
#include "PaneSlots.h"
#include "WindowSnapshot.h"
#include "divide/DelimiterSets.h"
#include "divide/DivideText.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWheelEvent;
class QWindow;

namespace qm {
class LineList;
class TNxFileUnit;
class TNxIniUnit;
} // namespace qm

namespace qm::gui {

class DialogSeam;
class PaneRow;
class TCombinePage;
class RecoveryWriter;
class TEditor;
struct TEditorProp;
class THelpCommands;

// The name the save dialog proposes for saveFileName: ".txt" added when it has no extension.
QString ProposedSaveName(const QString& saveFileName);

class TQuillmesh : public QMainWindow {
    Q_OBJECT
public:
    // dialogs answers the modal questions (font, errors, files); nullptr uses Qt's dialogs.
    explicit TQuillmesh(DialogSeam* dialogs = nullptr, QWidget* parent = nullptr);
    ~TQuillmesh() override;

    // Unit-level state.
    Pane ActivePane() const { return activePane_; }
    qm::CodeType CodeType() const { return codeType_; }
    qm::LineBreak ReturnType() const { return returnType_; }
    QString SaveFileName() const { return saveFileName_; }
    int NormalTop() const { return normalTop_; }
    int NormalLeft() const { return normalLeft_; }
    int NormalHeight() const { return normalHeight_; }
    int NormalWidth() const { return normalWidth_; }

    // The clock that TMX creation dates are read from; the system clock unless a test sets one.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // Opens a text file into the source pane of a side as Open Source Text does: detection and
    // conversion, the refusal of a binary file, errors in the error box, and a note in the
    // status bar.  Returns true when the pane got the text.
    bool OpenSourceFile(Side side, const QString& fileName);
    // Files named at start: the first opens in source pane A, the second in B; a single
    // project file (.qmalign) opens as Open Project opens it.
    void OpenFiles(const QStringList& fileNames);

    // ---- Alignment projects ----
    // Reads a project file whole and puts it in the window: both sources, both sentence panes
    // with every row's review mark, the carets' rows, the delimiter boxes and the Combine page's
    // options; it becomes the project that Save Project writes.  A file that cannot be read or
    // is no project of a format this program reads leaves the window as it was, with the error
    // box saying why.  Returns true when the project was opened.
    bool OpenProject(const QString& fileName);
    // Writes the window's project to fileName atomically (the panes completed first); errors in
    // the error box.  Returns true when it was written.
    bool SaveProjectTo(const QString& fileName);
    void OpenProjectExecute();
    // Save Project: to the project's file, or as Save Project As when it has none yet.  Save
    // Project As asks for a name.  Both return true when the project was written.
    bool SaveProjectExecute();
    bool SaveProjectAsExecute();
    QString ProjectFileName() const { return projectFileName_; }
    // The projects opened and saved last, the latest first (at most eight); kept in the
    // settings file.
    QStringList RecentProjects() const { return recentProjects_; }
    static bool IsProjectFile(const QString& fileName);
    // The window's state as a project holds it (WindowSnapshot), taken without converting any
    // text; the panes should be complete (PanesComplete).
    WindowSnapshot Snapshot() const;
    // No pane is still taking a text in steps, and no job works on the sentence panes.
    bool PanesComplete() const;
    // Whether the sentence panes or the result pane hold changes that no project or saved file
    // holds; when they do, asks Save / Discard / Cancel and saves on Save.  True when the work
    // may go (saved, discarded, or nothing unsaved).
    bool MayDiscardWork();
    bool HasUnsavedWork() const { return SentencesUnsaved() || ResultUnsaved(); }

    // The recovery copy: offers to restore the newest copy that a window which did not close
    // normally left (others at later starts; a restored copy becomes this window's own), then,
    // while the sentence panes hold unsaved changes, writes a copy of the project every
    // recovery interval (30 s) on a worker thread.  A clean close and a saved project remove
    // the copy.  Only the program's start calls this.  Returns
    // true when the user restored a copy.
    bool StartRecovery();
    void SetRecoveryInterval(int ms);
    // The copy this window writes; empty before StartRecovery.
    std::string RecoveryFile() const;

    // A pane (nullptr for None), and a pane by its control number (Editor1 .. Editor5).
    TEditor* PaneOf(Pane pane) const;
    TEditor* Editor(int n) const { return editors_[n]; }
    // The Help menu's commands and the About box.
    THelpCommands* Help() const { return help_; }
    TCombinePage* CombinePage() const { return combinePage_; }

    // Commands and buttons, named after control and event, that a user starts.
    void OpenAnalyzeExecute();
    void OpenCombineExecute();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn7Click();
    void ExeDivideExecute();
    void ExeRecycleExecute();
    void SaveAsExecute();
    void GoRightClick();
    void SpeedButton1Click();
    void FileOpenExecute();

    // Auto Align: the aligner rewrites both sentence panes so that line n of A translates line
    // n of B, on a worker thread; the panes are read-only meanwhile.  Each pane is replaced as
    // one step of its undo history, its caret stays on its row, and every line gets the mark
    // of its pair's confidence.  The status bar tells how many rows and how many are doubtful,
    // until either sentence pane changes.
    void ExeAutoAlignExecute();
    bool AutoAligning() const;
    // What Auto Align does with its worker's result: the rows of each side (as pane text)
    // into its sentence pane, line n marked with confidence[n], and the note in the status bar.
    void ApplyAutoAlign(QString a, QString b, const std::vector<double>& confidence);
    // DIVIDING of big texts runs on a worker thread (the sentence panes read-only and the
    // button disabled meanwhile); this tells that it does.  The panes then take the lines in
    // steps (TEditor::Filling).
    bool Dividing() const { return divideJob_ && divideJob_->Running(); }
    // Both carets to the start of the next row after the current one that is marked doubtful
    // in either sentence pane and not confirmed, from the top again after the last; a note when
    // there is none.
    void ExeNextDoubtfulExecute();

    // ---- Review of the rows (TQuillmeshReview.cpp) ----
    // Each row of the sentence panes has a review (ReviewMarks): auto with the aligner's
    // confidence, confirmed, or edited (changed by hand since).  The review of every row, one a
    // line of the longer sentence pane (a last line left empty after a final break is none).
    std::vector<qm::RowReview> RowReviews() const;
    int RowCount() const;
    // The counts of the rows by status, as the status bar shows them.
    QString ReviewCountsText() const;
    // Confirm Row: the caret's row confirmed, and both carets to the next row.  Confirm All
    // Above: every row above the caret confirmed.  Each is one step of the panes' history.
    void ExeConfirmRowExecute();
    void ExeConfirmAboveExecute();
    // Both carets to the next row that is not confirmed, from the top again after the last.
    void ExeNextUnconfirmedExecute();
    // Re-align Selection: the rows between the nearest confirmed rows around the selection (or
    // the caret's row) of the active sentence pane are aligned again on a worker thread, every
    // confirmed row kept as an anchor, and replaced as one step of the panes' history.
    void ExeRealignExecute();
    // The dictionary file of Auto Align, whatever the texts' languages; empty: lengths and
    // shared words alone.  By default each run chooses the installed dictionary for the
    // languages of the sentence panes (EDICT for English and Japanese, FreeDict's for English
    // and another) and its status note names it, or says why none fits.
    void SetAlignDictionaryPath(const std::string& path);
    // Where that choice looks: the FreeDict dictd files and the EDICT file (Debian's places by
    // default).  Either setter also turns the dictionary cache off (by default the dictionaries
    // are cached in DefaultDictionaryCacheDir()), so that files set by hand leave nothing behind.
    void SetAlignDictionaryPlaces(const std::string& dictdDir, const std::string& edictPath);

    QLineEdit* DelimiterBox(int n) const { return edits_[n]; } // Edit1 .. Edit20
    // Fills the ten delimiter boxes of a side with a language's delimiters, as the Language
    // menu beside them does; the boxes stay editable and are saved with the settings as ever.
    void FillDelimiters(Side side, qm::DelimiterSet set);

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    // The settings file: LoadSettings restores the window, the delimiter boxes, the TMX
    // settings and the panes' display properties from it, or writes it whole on the user's
    // first start; SaveSettings stores them.  Failures are shown in the error box.
    void LoadSettings();
    void SaveSettings();
    void PageControl1Change(int index);
    void PageControl1Resize(int pageControlWidth);
    void KeepNormalBounds();
    void AppExitExecute();
    // Project parts (TQuillmeshProject.cpp).
    void ApplyProject(const qm::AlignProject& project);
    void SetProjectFileName(const QString& fileName);
    std::vector<std::string> RecentProjectNames() const;
    void FillRecentMenu();
    // What is unsaved goes by the undo histories: a pane changed since its history's serial
    // was taken at the last save (or open).  Undo back to a saved state still counts as a
    // change.
    std::uint64_t HistorySerial(Pane pane) const;
    void MarkSaved();
    bool SentencesUnsaved() const;
    bool ResultUnsaved() const;
    // Offers the newest copy in dir that a window left; true when it was restored.
    bool OfferRecovery(const std::string& dir);
    void RecoveryTick();
    void DropRecoveryCopy();
    // Review parts.
    void SetUpReview();
    // The sentence panes with all their lines, for a command that reads or marks rows.
    void CompleteSentencePanes();
    void ReviewChanged();
    void ShowReviewCounts();
    TEditor* LeadSentencePane() const;
    // Gives rows [first, first + count) of both panes the mark `mark` makes of each line's mark.
    void SetRowMarks(int first, const std::function<int(int)>& mark, int count);
    void GoToRow(int row);
    // Both carets to the next row after the caret's that is wanted, from the top again; the
    // notes when none is or when the search went round.
    bool GoToNextRow(const std::function<bool(const qm::RowReview&)>& wanted, const QString& none,
                     const QString& wrapped);
    // Puts a re-alignment into the panes as one step.
    void ApplyRealign(const AutoAlignJob& job);
    // Starts Auto Align, or with realign a re-alignment, on a worker thread.
    void StartAlignJob(std::optional<RealignRequest> realign);
    // Lines [first, first + count) of pane make way for lines, in one edit.
    static void ReplaceLines(TEditor& pane, int first, int count,
                             const std::vector<QString>& lines);
    void EditorEnter(Pane pane);

    void ButtonDivideClick();
    // The ten delimiter boxes of a side, in list order.
    qm::DelimiterList Delimiters(Side side) const;
    // The key handler of the four Analyze panes; true when the key was taken for a focus move.
    bool EditorKeyDown(TEditor& pane, QKeyEvent& key);
    void GoLeftClick();
    void MoveToNext1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Undo1Click();
    void SelectAll1Click();
    void Deleteblankparagraphs1Click();
    void MnuDelBlanksExecute();
    void SpeedButton2Click();

    void Editor1CaretMoved();
    void Editor2CaretMoved();
    void Editor5CaretMoved();
    // A sentence pane scrolled up or down: with "Synclonize" checked the other shows the same
    // first row, as far as its lines allow.
    void Editor1Scrolled();
    void Editor2Scrolled();
    bool Editor1MouseWheel(TEditor& pane, QWheelEvent& wheel);

    void RGFormatClick(int index);
    void RecycleButtonClick();
    void BitBtn5Click();
    void BitBtn6Click();
    // Stops a running Auto Align; the panes stay as they were.
    void AutoAlignCancelClick();

    void BuildAnalyzePage(QWidget* page);
    QWidget* BuildCaptionStrip();
    QWidget* BuildBottomStrip();
    // The Language button under a side's delimiter caption, whose menu lists the sets.
    QToolButton* DelimiterSetButton(Side side, QWidget* parent);
    TEditor* NewPane(int number, QFrame* panel);
    void SetUpPanes();
    void ConnectCommands();
    void ApplyPageEnabling(bool analyze);
    // Lets ActivePane follow the pane that holds the window's keyboard focus, also when the
    // pane got it while the window was not active (and so had no focus-in).
    void WatchFocusObject();
    void ChangeSideFont(TEditor* start, TEditor* source, TEditor* sentence,
                        std::optional<Side> side);
    void SyncFrom(TEditor& leader, TEditor& follower, QLabel* readOut);
    void ScrollFrom(TEditor& leader, TEditor& follower);
    // A sentence pane's text changed: the counts of the last Auto Align no longer hold.
    void SentencePaneChanged();
    void FocusPane(TEditor* pane);
    // The pane of ActivePane with its whole text in place, for the edit commands; or nullptr.
    TEditor* ActiveEditor();
    void PasteInto(TEditor* pane);
    void AutoAlignFinished();
    void ShowAutoAlignRunning(bool running);
    // The sentence panes are read-only while Auto Align or DIVIDING works on them.
    void LockSentencePanes();
    void DivideFinished();
    // Puts a side's divided lines in its sentence pane, read from the top.
    void ShowDivided(Side side, QString lines);
    // Runs f; a failure is shown in the error box and the window waits for the next command.
    void Guarded(const std::function<void()>& f);
    // Shows what failed in the error box, ending as a sentence ends.
    void ShowFailure(QString text);

    std::unique_ptr<DialogSeam> ownDialogs_;
    DialogSeam* dialogs_;
    std::unique_ptr<qm::TNxFileUnit> fileUnit_;
    std::unique_ptr<qm::TNxIniUnit> iniUnit_;
    std::unique_ptr<TEditorProp> editorProp1_; // the pane-property holder, kept between panes
    CommandTable commands_;

    Pane activePane_ = Pane::None;
    QPointer<QWindow> focusWatched_;
    QMetaObject::Connection focusWatch_;
    QString saveFileName_;
    qm::CodeType codeType_ = qm::CodeType::Sjis;
    qm::LineBreak returnType_ = qm::LineBreak::CrLf;
    int normalTop_ = 0, normalLeft_ = 0, normalHeight_ = 0, normalWidth_ = 0;

    QTabWidget* pageControl_ = nullptr;
    std::array<TEditor*, 6> editors_{};  // [1..5]
    std::array<QFrame*, 8> panels_{};    // Panel4 .. Panel7
    std::array<QLineEdit*, 21> edits_{}; // [1..20]
    PaneRow* upperRow_ = nullptr;
    PaneRow* lowerRow_ = nullptr;
    QWidget* captionStrip_ = nullptr;
    QWidget* readOutStrip_ = nullptr;
    QToolButton* speedButton1_ = nullptr;
    QToolButton* speedButton2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label15_ = nullptr;
    QLabel* label16_ = nullptr;
    QPushButton* buttonDivide_ = nullptr;
    QPushButton* fontA_ = nullptr; // BitBtn3
    QPushButton* fontB_ = nullptr; // BitBtn4
    QPushButton* goLeft_ = nullptr;
    QPushButton* goRight_ = nullptr;
    QCheckBox* cbSync_ = nullptr;
    QCheckBox* cbGoTop_ = nullptr;
    QCheckBox* cbPara_ = nullptr;
    TCombinePage* combinePage_ = nullptr;
    // The last Delete Blank lines: its pane and the undo steps the pane then had, so that its
    // undo can keep the caret's line in place.
    struct BlankDeletion {
        TEditor* pane = nullptr;
        int undoSteps = -1;
    } blankDeletion_;
    bool scrollFollowing_ = false; // a sentence pane is being scrolled along with the other
    Clock clock_;
    // Auto Align: the job (kept until the next one starts), the panes' texts it started from,
    // the progress shown in the status bar and the dictionary it loaded.
    std::unique_ptr<AutoAlignJob> autoAlign_;
    QString autoAlignFrom_[2];
    QString autoAlignNote_; // what the last Auto Align said in the status bar
    QProgressBar* alignProgress_ = nullptr;
    QPushButton* alignCancel_ = nullptr;
    QTimer* alignTimer_ = nullptr;
    AlignDictionaryCache alignDictionary_;
    // DIVIDING in the background: the job while it runs, and the widget
    // that had the focus before the button was disabled and the one the focus moved to then.
    std::unique_ptr<DivideJob> divideJob_;
    QPointer<QWidget> divideFocus_, divideFocusMovedTo_;
    THelpCommands* help_ = nullptr;
    // Projects: the source files as they were opened, the project's file and the recent ones,
    // what the project's Combine options hold that the page does not show, and what is unsaved.
    struct SourceFile {
        QString fileName;
        std::optional<qm::KanjiCode> encoding;
        std::optional<qm::LineBreak> lineBreak;
    };
    std::array<SourceFile, 2> sourceFiles_;
    QString projectFileName_;
    QStringList recentProjects_;
    bool projectDeleteMarkers_ = false;
    struct Saved {
        std::uint64_t sentences = 0; // the sentence panes' history serial at the last save
        std::uint64_t result = 0;    // the result pane's at its last save
        // The sentence panes' serial at the last recovery copy; none: a copy is due.
        std::optional<std::uint64_t> recovered;
        bool restored = false; // the panes hold a restored copy that no file holds
    } saved_;
    std::unique_ptr<RecoveryWriter> recovery_;
    QTimer* recoveryTimer_ = nullptr;
    int recoveryIntervalMs_ = 30000;
    QLabel* reviewCounts_ = nullptr;
    QTimer* countTimer_ = nullptr;
};

} // namespace qm::gui
