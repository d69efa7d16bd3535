// TQuillmesh: start-up and shut-down, page enabling, layout on resize, normal bounds and fonts.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "ConfidenceSymbols.h"
#include "DialogSeam.h"
#include "PaneRow.h"
#include "PaneText.h"
#include "QuillmeshVersion.h"
#include "RecoveryWriter.h"
#include "THelpCommands.h"
#include "WindowLayout.h"
#include "align/DictionaryCache.h"
#include "editor/LfText.h"
#include "editor/PaneFont.h"
#include "editor/TEditor.h"
#include "editor/TEditorProp.h"
#include "settings/NxIniUnit.h"
#include "textio/NxFileUnit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <exception>

namespace qm::gui {

namespace {

// Ctrl+Y: redo, as Ctrl+Shift+Z, whatever the desktop's key scheme says.
bool IsCtrlY(const QKeyEvent& key) {
    return key.key() == Qt::Key_Y && key.modifiers() == Qt::ControlModifier;
}

// The editable text of a box: a line edit, or the editor of an editable combo box.
QLineEdit* TextBoxOf(QObject* o) {
    if (auto* combo = qobject_cast<QComboBox*>(o)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(o);
}

} // namespace

TQuillmesh::TQuillmesh(DialogSeam* dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    if (!dialogs_) {
        ownDialogs_ = std::make_unique<QtDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    setObjectName(QStringLiteral("Quillmesh"));
    setWindowTitle(QStringLiteral("Quillmesh Ver " QM_VERSION));
    QFont formFont = font();
    formFont.setFamilies({formFont.family(), QStringLiteral("Noto Sans CJK JP")});
    formFont.setPixelSize(12);
    setFont(formFont);

    commands_ = BuildCommandTable(*this);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    auto* analyze = new QWidget;
    analyze->setObjectName(QStringLiteral("TabSheet1"));
    combinePage_ = new TCombinePage;
    editors_[std::size_t(SlotOf(Pane::Result).editor)] = combinePage_->Editor5();
    BuildAnalyzePage(analyze);
    // Neither page is narrower than its controls need, so they never run into each other or
    // lose part of a caption.
    analyze->setMinimumHeight(240);
    combinePage_->setMinimumHeight(240);
    pageControl_->addTab(analyze, QStringLiteral("Analyze"));
    pageControl_->addTab(combinePage_, QStringLiteral("Combine"));
    setCentralWidget(pageControl_);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    alignDictionary_.cacheDir = qm::DefaultDictionaryCacheDir();
    SetUpPanes();
    ConnectCommands();
    ShowAutoAlignRunning(false);

    move(3, 1);
    resize(817, 566);
    FormCreate();
    // The About box comes after the main window and lives as long as it does.
    help_ = new THelpCommands(*this, *dialogs_);
    help_->Connect(commands_);
    FillRecentMenu();
    MarkSaved(); // the panes' first lines are no work of the user's
}

TQuillmesh::~TQuillmesh() {
    // The panes go with the window; their focus changes are no longer ActivePane's.
    disconnect(focusWatch_);
}

void TQuillmesh::FormCreate() {
    activePane_ = Pane::None;
    // Panel12 and Panel13 stand on Panel11's place already (one cell of the panels' grid).
    saveFileName_ = QStringLiteral("Parallel.txt");
    fileUnit_ = std::make_unique<qm::TNxFileUnit>([this](std::string_view message) {
        // The refusal is one message; its CR LF is a line break of the box.
        dialogs_->ShowWarning(
            this, CrLfToLf(QString::fromUtf8(message.data(), qsizetype(message.size()))));
    });
    iniUnit_ = std::make_unique<qm::TNxIniUnit>();
    editorProp1_ = std::make_unique<TEditorProp>();
    clock_ = [] { return std::chrono::system_clock::now(); };
    codeType_ = qm::CodeType::Sjis;
    returnType_ = qm::LineBreak::CrLf;
    QApplication::setApplicationName(QStringLiteral("Quillmesh"));
    KeepNormalBounds();
    LoadSettings();
    pageControl_->setCurrentIndex(0);
    ApplyPageEnabling(true);
}

void TQuillmesh::FormClose() {
    SaveSettings();
    fileUnit_.reset();
    iniUnit_.reset();
}

void TQuillmesh::closeEvent(QCloseEvent* e) {
    // Unsaved work is saved or let go first; Cancel keeps the window open.
    if (!MayDiscardWork()) {
        e->ignore();
        return;
    }
    FormClose();
    // A clean close leaves no recovery copy behind, nor writes one after.
    if (recoveryTimer_) recoveryTimer_->stop();
    DropRecoveryCopy();
    e->accept();
}

void TQuillmesh::SetUpPanes() {
    const QFont paneFont = DefaultPaneFont();
    // The keys of the window's commands stay the commands' in every pane.
    const QList<QKeySequence> commandKeys = commands_.CommandKeys();
    for (const PaneSlot& slot : kPaneSlots) {
        TEditor* pane = PaneOf(slot.pane);
        pane->SetPaneFont(paneFont);
        pane->SetReservedKeys(commandKeys);
        pane->SetPopupMenu(commands_.popup);
        pane->addAction(commands_[Command::SelectAll1]);
        pane->addAction(commands_[Command::MoveToNext1]);
        pane->OnEnter = [this, p = slot.pane](TEditor&) { EditorEnter(p); };
        pane->OnMouseWheel = [this](TEditor& p, QWheelEvent& w) { return Editor1MouseWheel(p, w); };
        if (slot.hasSide)
            pane->OnKeyDown = [this](TEditor& p, QKeyEvent& k) { return EditorKeyDown(p, k); };
    }
    // A file dropped on a source pane opens there, as Open Source Text would open it.
    for (Side side : {Side::A, Side::B})
        PaneOf(SourceOf(side))->OnDropFiles = [this, side](TEditor&, const QStringList& files) {
            OpenSourceFile(side, files.front());
        };
    TEditor* sentenceA = PaneOf(Pane::SentenceA);
    TEditor* sentenceB = PaneOf(Pane::SentenceB);
    TEditor* result = PaneOf(Pane::Result);
    sentenceA->OnCaretMoved = [this](TEditor&) { Editor1CaretMoved(); };
    sentenceB->OnCaretMoved = [this](TEditor&) { Editor2CaretMoved(); };
    connect(sentenceA->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TQuillmesh::Editor1Scrolled);
    connect(sentenceB->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TQuillmesh::Editor2Scrolled);
    for (TEditor* pane : {sentenceA, sentenceB})
        connect(pane, &TEditor::textChanged, this, &TQuillmesh::SentencePaneChanged);
    result->OnCaretMoved = [this](TEditor&) { Editor5CaretMoved(); };

    for (Side side : {Side::A, Side::B}) {
        TEditor* source = PaneOf(SourceOf(side));
        source->SetWrapCells(kSourceWrapCells);
        source->SetLeftMargin(side == Side::A ? 3 : 2);
    }
    for (TEditor* pane : {sentenceA, sentenceB}) {
        pane->SetLineNumbers(true);
        pane->SetReturnMarks(true);
        pane->SetCaretLineUnderline(true);
        pane->SetLeftMargin(19);
        pane->SetFountain(true);
        pane->Lines().Add(QStringLiteral("Push \"DIVIDING\" Button."));
    }
    sentenceA->Lines().Add(QStringLiteral("(Move to the right by \"ALT+RIGHT\" key)"));
    sentenceB->Lines().Add(QStringLiteral("(Move to the left by \"ALT+LEFT\" key)"));
    result->SetLineNumbers(true, true);
    result->SetRuler(true);
    result->SetLeftMargin(3);
    result->SetFountain(true);
    for (const PaneSlot& slot : kPaneSlots) {
        PaneOf(slot.pane)->moveCursor(PaneCursor::Start);
        PaneOf(slot.pane)->document()->clearUndoRedoStacks();
    }
    SetUpReview();
}

void TQuillmesh::ConnectCommands() {
    auto on = [this](Command command, auto handler) {
        connect(commands_[command], &QAction::triggered, this, handler);
    };
    on(Command::FileOpen, &TQuillmesh::FileOpenExecute);
    on(Command::SaveAs, &TQuillmesh::SaveAsExecute);
    on(Command::OpenProject, &TQuillmesh::OpenProjectExecute);
    on(Command::SaveProject, &TQuillmesh::SaveProjectExecute);
    on(Command::SaveProjectAs, &TQuillmesh::SaveProjectAsExecute);
    on(Command::AppExit, &TQuillmesh::AppExitExecute);
    on(Command::MnuCut, &TQuillmesh::Cut1Click);
    on(Command::MnuCopy, &TQuillmesh::Copy1Click);
    on(Command::MnuPaste, &TQuillmesh::Paste1Click);
    on(Command::MnuUndo, &TQuillmesh::Undo1Click);
    on(Command::MnuSelectAll, &TQuillmesh::SelectAll1Click);
    on(Command::MnuDelBlanks, &TQuillmesh::MnuDelBlanksExecute);
    on(Command::OpenAnalyze, &TQuillmesh::OpenAnalyzeExecute);
    on(Command::OpenCombine, &TQuillmesh::OpenCombineExecute);
    on(Command::ExeRecycle, &TQuillmesh::ExeRecycleExecute);
    on(Command::ExeDivide, &TQuillmesh::ExeDivideExecute);
    on(Command::ExeAutoAlign, &TQuillmesh::ExeAutoAlignExecute);
    on(Command::ExeNextDoubtful, &TQuillmesh::ExeNextDoubtfulExecute);
    on(Command::ExeNextUnconfirmed, &TQuillmesh::ExeNextUnconfirmedExecute);
    on(Command::ExeConfirmRow, &TQuillmesh::ExeConfirmRowExecute);
    on(Command::ExeConfirmAbove, &TQuillmesh::ExeConfirmAboveExecute);
    on(Command::ExeRealign, &TQuillmesh::ExeRealignExecute);
    on(Command::Cut1, &TQuillmesh::Cut1Click);
    on(Command::Copy1, &TQuillmesh::Copy1Click);
    on(Command::Paste1, &TQuillmesh::Paste1Click);
    on(Command::Undo1, &TQuillmesh::Undo1Click);
    on(Command::SelectAll1, &TQuillmesh::SelectAll1Click);
    on(Command::MoveToNext1, &TQuillmesh::MoveToNext1Click);
    on(Command::Deleteblankparagraphs1, &TQuillmesh::Deleteblankparagraphs1Click);
    for (const CodeChoice& choice : kCodeChoices)
        connect(commands_[choice.command], &QAction::triggered, this,
                [this, code = choice.code] { codeType_ = code; });
    for (const ReturnChoice& choice : kReturnChoices)
        connect(commands_[choice.command], &QAction::triggered, this,
                [this, lineBreak = choice.lineBreak] { returnType_ = lineBreak; });

    connect(buttonDivide_, &QPushButton::clicked, this, &TQuillmesh::ButtonDivideClick);
    connect(combinePage_->RecycleButton(), &QPushButton::clicked, this,
            &TQuillmesh::RecycleButtonClick);
    connect(combinePage_, &TCombinePage::statusNote, this,
            [this](const QString& note) { statusBar()->showMessage(note); });
    connect(goLeft_, &QPushButton::clicked, this, &TQuillmesh::GoLeftClick);
    connect(goRight_, &QPushButton::clicked, this, &TQuillmesh::GoRightClick);
    connect(speedButton1_, &QToolButton::clicked, this, &TQuillmesh::SpeedButton1Click);
    connect(speedButton2_, &QToolButton::clicked, this, &TQuillmesh::SpeedButton2Click);
    connect(fontA_, &QPushButton::clicked, this, &TQuillmesh::BitBtn3Click);
    connect(fontB_, &QPushButton::clicked, this, &TQuillmesh::BitBtn4Click);
    connect(combinePage_->DeleteMarkersButton(), &QPushButton::clicked, this,
            &TQuillmesh::BitBtn5Click);
    connect(combinePage_->SaveButton(), &QPushButton::clicked, this, &TQuillmesh::BitBtn6Click);
    connect(combinePage_->FontButton(), &QPushButton::clicked, this, &TQuillmesh::BitBtn7Click);
    connect(pageControl_, &QTabWidget::currentChanged, this, &TQuillmesh::PageControl1Change);

    pageControl_->installEventFilter(this);
    // The text boxes keep Qt's own edit keys (the window's commands leave a focused box
    // alone); the filter adds Ctrl+Y for redo.
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->installEventFilter(this);
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box->isEditable()) box->installEventFilter(this);
}

bool TQuillmesh::eventFilter(QObject* watched, QEvent* e) {
    if (watched == pageControl_ && e->type() == QEvent::Resize) {
        PageControl1Resize(static_cast<QResizeEvent*>(e)->size().width());
    } else if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        QLineEdit* box = TextBoxOf(watched);
        if (box && !box->isReadOnly() && IsCtrlY(*static_cast<QKeyEvent*>(e))) {
            e->accept(); // the box's key, before any shortcut of the window
            if (e->type() == QEvent::KeyPress) box->redo();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TQuillmesh::ApplyPageEnabling(bool analyze) {
    buttonDivide_->setEnabled(analyze);
    commands_[Command::ExeDivide]->setEnabled(analyze);
    combinePage_->RecycleButton()->setEnabled(!analyze);
    commands_[Command::ExeRecycle]->setEnabled(!analyze);
}

void TQuillmesh::PageControl1Change(int index) {
    ApplyPageEnabling(index == 0);
}

void TQuillmesh::OpenAnalyzeExecute() {
    pageControl_->setCurrentIndex(0);
    ApplyPageEnabling(true);
}

void TQuillmesh::OpenCombineExecute() {
    pageControl_->setCurrentIndex(1);
    ApplyPageEnabling(false);
}

void TQuillmesh::PageControl1Resize(int pageControlWidth) {
    const ResizeLayout l = ComputeResizeLayout(pageControlWidth);
    upperRow_->SetFirstWidth(l.paneWidth);
    lowerRow_->SetFirstWidth(l.paneWidth);
    label4_->move(l.label4Left, label4_->y());
    speedButton2_->move(l.speedButton2Left, speedButton2_->y());
    label16_->move(l.rightPaneLeft, label16_->y());
}

void TQuillmesh::KeepNormalBounds() {
    normalHeight_ = height();
    normalLeft_ = x();
    normalTop_ = y();
    normalWidth_ = width();
}

// Qt has no message for the end of a move or resize by hand, so the normal bounds follow every
// move and resize made while the window is in its normal state.
void TQuillmesh::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        KeepNormalBounds();
}

void TQuillmesh::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        KeepNormalBounds();
    // A window system without a window manager gives the window any size it is asked for; the
    // window takes back the size its controls need.
    if (width() < minimumWidth() || height() < minimumHeight())
        QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
}

void TQuillmesh::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    WatchFocusObject();
}

// A pane normally names itself the active pane when it receives the focus (OnEnter).  But a
// window that is not active still gets the keys that the display server sends it, as after a
// dialog when no window manager hands the activation back; a pane focused then (Alt+Right,
// say) becomes the window's focus object without a focus-in event.  The window's focus object
// is watched as well, so ActivePane names the pane that the keys go to.
void TQuillmesh::WatchFocusObject() {
    QWindow* handle = windowHandle();
    if (!handle || handle == focusWatched_) return;
    disconnect(focusWatch_);
    focusWatched_ = handle;
    focusWatch_ = connect(handle, &QWindow::focusObjectChanged, this, [this](QObject* object) {
        for (const PaneSlot& slot : kPaneSlots)
            if (object == PaneOf(slot.pane)) EditorEnter(slot.pane);
    });
}

void TQuillmesh::ChangeSideFont(TEditor* start, TEditor* source, TEditor* sentence,
                                std::optional<Side> side) {
    const std::optional<QFont> chosen = dialogs_->ChooseFixedFont(this, start->font());
    if (!chosen) return;
    if (source) source->SetPaneFont(*chosen);
    if (sentence) sentence->SetPaneFont(*chosen);
    if (!side) return;
    for (int i = 0; i < kDelimiterBoxes; ++i)
        edits_[DelimiterBoxNumber(*side, i)]->setFont(*chosen);
}

void TQuillmesh::BitBtn3Click() {
    TEditor* source = PaneOf(Pane::SourceA);
    ChangeSideFont(source, source, PaneOf(Pane::SentenceA), Side::A);
}
void TQuillmesh::BitBtn4Click() {
    TEditor* source = PaneOf(Pane::SourceB);
    ChangeSideFont(source, source, PaneOf(Pane::SentenceB), Side::B);
}
void TQuillmesh::BitBtn7Click() {
    TEditor* result = PaneOf(Pane::Result);
    ChangeSideFont(result, result, nullptr, std::nullopt);
}

void TQuillmesh::AppExitExecute() {
    close();
}
void TQuillmesh::ExeDivideExecute() {
    buttonDivide_->click();
}
void TQuillmesh::ExeRecycleExecute() {
    combinePage_->RecycleButton()->click();
}
void TQuillmesh::SaveAsExecute() {
    combinePage_->SaveButton()->click();
}

void TQuillmesh::EditorEnter(Pane pane) {
    activePane_ = pane;
}

TEditor* TQuillmesh::PaneOf(Pane pane) const {
    return pane == Pane::None ? nullptr : editors_[std::size_t(SlotOf(pane).editor)];
}

void TQuillmesh::Guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowFailure(QString::fromUtf8(e.what()));
    }
}

void TQuillmesh::ShowFailure(QString text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    dialogs_->ShowError(this, text);
}

} // namespace qm::gui
