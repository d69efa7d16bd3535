// TQuillmesh: start-up and shut-down, page enabling, layout on resize, normal bounds and fonts.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "ConfidenceSymbols.h"
#include "DialogSeam.h"
#include "editor/PaneFont.h"
#include "WindowLayout.h"
#include "PaneRow.h"
#include "PaneText.h"
#include "QuillmeshVersion.h"
#include "editor/LfText.h"
#include "editor/TEditor.h"
#include "editor/TEditorProp.h"
#include "settings/NxIniUnit.h"
#include "THelpCommands.h"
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
#include <QTextCursor>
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
    editors_[5] = combinePage_->Editor5();
    BuildAnalyzePage(analyze);
    // Neither page is narrower than its controls need, so they never run into each other or
    // lose part of a caption.
    analyze->setMinimumHeight(240);
    combinePage_->setMinimumHeight(240);
    pageControl_->addTab(analyze, QStringLiteral("Analyze"));
    pageControl_->addTab(combinePage_, QStringLiteral("Combine"));
    setCentralWidget(pageControl_);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    SetUpPanes();
    ConnectCommands();
    ShowAutoAlignRunning(false);

    move(3, 1);
    resize(817, 566);
    FormCreate();
    // The About box comes after the main window and lives as long as it does.
    help_ = new THelpCommands(*this, *dialogs_);
    help_->Connect(commands_);
}

TQuillmesh::~TQuillmesh() {
    // The panes go with the window; their focus changes are no longer ActivePane's.
    disconnect(focusWatch_);
}

void TQuillmesh::FormCreate() {
    activePane_ = 0;
    // Panel12 and Panel13 stand on Panel11's place already (one cell of the panels' grid).
    saveFileName_ = QStringLiteral("Parallel.txt");
    fileUnit_ = std::make_unique<qm::TNxFileUnit>([this](std::string_view message) {
        // The refusal is one message; its CR LF is a line break of the box.
        dialogs_->ShowWarning(this, CrLfToLf(QString::fromUtf8(message.data(),
                                                               qsizetype(message.size()))));
    });
    iniUnit_ = std::make_unique<qm::TNxIniUnit>();
    editorProp1_ = std::make_unique<TEditorProp>();
    clock_ = [] { return std::chrono::system_clock::now(); };
    codeType_ = 3;
    returnType_ = 1;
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
    FormClose();
    e->accept();
}

void TQuillmesh::SetUpPanes() {
    const QFont paneFont = DefaultPaneFont();
    // The keys of the window's commands stay the commands' in every pane.
    QList<QKeySequence> commandKeys;
    for (const QAction* action : commands_.actions)
        if (!action->shortcut().isEmpty()) commandKeys.append(action->shortcut());
    for (int n = 1; n <= 5; ++n) {
        TEditor* pane = editors_[n];
        pane->SetPaneFont(paneFont);
        pane->SetReservedKeys(commandKeys);
        pane->SetPopupMenu(commands_.popup);
        pane->addAction(commands_["SelectAll1"]);
        pane->addAction(commands_["MoveToNext1"]);
        const int active = n <= 2 ? n + 2 : (n <= 4 ? n - 2 : 5);
        pane->OnEnter = [this, active](TEditor&) { EditorEnter(active); };
        pane->OnMouseWheel = [this](TEditor& p, QWheelEvent& w) { return Editor1MouseWheel(p, w); };
        if (n <= 4)
            pane->OnKeyDown = [this](TEditor& p, QKeyEvent& k) { return EditorKeyDown(p, k); };
    }
    // A file dropped on a source pane opens there, as Open Source Text would open it.
    for (int n : {3, 4})
        editors_[n]->OnDropFiles = [this, n](TEditor&, const QStringList& files) {
            OpenSourceFile(n - 2, files.front());
        };
    editors_[1]->OnCaretMoved = [this](TEditor&) { Editor1CaretMoved(); };
    editors_[2]->OnCaretMoved = [this](TEditor&) { Editor2CaretMoved(); };
    connect(editors_[1]->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TQuillmesh::Editor1Scrolled);
    connect(editors_[2]->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TQuillmesh::Editor2Scrolled);
    for (int n : {1, 2})
        connect(editors_[n], &TEditor::textChanged, this, &TQuillmesh::SentencePaneChanged);
    editors_[5]->OnCaretMoved = [this](TEditor&) { Editor5CaretMoved(); };

    for (int n : {3, 4}) {
        editors_[n]->SetWrapCells(kSourceWrapCells);
        editors_[n]->SetLeftMargin(n == 3 ? 3 : 2);
    }
    for (int n : {1, 2}) {
        TEditor* pane = editors_[n];
        pane->SetLineNumbers(true);
        pane->SetReturnMarks(true);
        pane->SetCaretLineUnderline(true);
        pane->SetLeftMargin(19);
        pane->SetFountain(true);
        pane->SetMarkerSymbols(ConfidenceSymbols::Table());
        pane->Lines().Add(QStringLiteral("Push \"DIVIDING\" Button."));
    }
    editors_[1]->Lines().Add(QStringLiteral("(Move to the right by \"ALT+RIGHT\" key)"));
    editors_[2]->Lines().Add(QStringLiteral("(Move to the left by \"ALT+LEFT\" key)"));
    editors_[5]->SetLineNumbers(true, true);
    editors_[5]->SetRuler(true);
    editors_[5]->SetLeftMargin(3);
    editors_[5]->SetFountain(true);
    for (int n = 1; n <= 5; ++n) {
        editors_[n]->moveCursor(QTextCursor::Start);
        editors_[n]->document()->clearUndoRedoStacks();
    }
}

void TQuillmesh::ConnectCommands() {
    auto on = [this](const char* name, auto handler) {
        connect(commands_[QString::fromLatin1(name)], &QAction::triggered, this, handler);
    };
    on("FileOpen", &TQuillmesh::FileOpenExecute);
    on("SaveAs", &TQuillmesh::SaveAsExecute);
    on("AppExit", &TQuillmesh::AppExitExecute);
    on("MnuCut", &TQuillmesh::Cut1Click);
    on("MnuCopy", &TQuillmesh::Copy1Click);
    on("MnuPaste", &TQuillmesh::Paste1Click);
    on("MnuUndo", &TQuillmesh::Undo1Click);
    on("MnuSelectAll", &TQuillmesh::SelectAll1Click);
    on("MnuDelBlanks", &TQuillmesh::MnuDelBlanksExecute);
    on("OpenAnalyze", &TQuillmesh::OpenAnalyzeExecute);
    on("OpenCombine", &TQuillmesh::OpenCombineExecute);
    on("ExeRecycle", &TQuillmesh::ExeRecycleExecute);
    on("ExeDivide", &TQuillmesh::ExeDivideExecute);
    on("ExeAutoAlign", &TQuillmesh::ExeAutoAlignExecute);
    on("ExeNextDoubtful", &TQuillmesh::ExeNextDoubtfulExecute);
    on("Cut1", &TQuillmesh::Cut1Click);
    on("Copy1", &TQuillmesh::Copy1Click);
    on("Paste1", &TQuillmesh::Paste1Click);
    on("Undo1", &TQuillmesh::Undo1Click);
    on("SelectAll1", &TQuillmesh::SelectAll1Click);
    on("MoveToNext1", &TQuillmesh::MoveToNext1Click);
    on("Deleteblankparagraphs1", &TQuillmesh::Deleteblankparagraphs1Click);
    const char* codes[] = {"Unicode", "UTF", "SJIS", "JIS", "EUC"};
    for (int i = 0; i < 5; ++i)
        connect(commands_[QString::fromLatin1(codes[i])], &QAction::triggered, this,
                [this, i] { codeType_ = i + 1; });
    const char* returns[] = {"CRLF", "CR", "LF"};
    for (int i = 0; i < 3; ++i)
        connect(commands_[QString::fromLatin1(returns[i])], &QAction::triggered, this,
                [this, i] { returnType_ = i + 1; });

    connect(buttonDivide_, &QPushButton::clicked, this, &TQuillmesh::ButtonDivideClick);
    connect(combinePage_->RecycleButton(), &QPushButton::clicked, this,
            &TQuillmesh::RecycleButtonClick);
    connect(combinePage_, &TCombinePage::statusNote, this,
            [this](const QString& note) { statusBar()->showMessage(note); });
    connect(goLeft_, &QPushButton::clicked, this, &TQuillmesh::GoLeftClick);
    connect(goRight_, &QPushButton::clicked, this, &TQuillmesh::GoRightClick);
    connect(speedButton1_, &QToolButton::clicked, this, &TQuillmesh::SpeedButton1Click);
    connect(speedButton2_, &QToolButton::clicked, this, &TQuillmesh::SpeedButton2Click);
    auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromLatin1(name));
    };
    connect(button("BitBtn3"), &QPushButton::clicked, this, &TQuillmesh::BitBtn3Click);
    connect(button("BitBtn4"), &QPushButton::clicked, this, &TQuillmesh::BitBtn4Click);
    connect(button("BitBtn5"), &QPushButton::clicked, this, &TQuillmesh::BitBtn5Click);
    connect(button("BitBtn6"), &QPushButton::clicked, this, &TQuillmesh::BitBtn6Click);
    connect(button("BitBtn7"), &QPushButton::clicked, this, &TQuillmesh::BitBtn7Click);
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
    commands_["ExeDivide"]->setEnabled(analyze);
    combinePage_->RecycleButton()->setEnabled(!analyze);
    commands_["ExeRecycle"]->setEnabled(!analyze);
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
        for (int n = 1; n <= 5; ++n)
            if (object == PaneOf(n)) EditorEnter(n);
    });
}

void TQuillmesh::ChangeSideFont(TEditor* start, TEditor* source, TEditor* sentence, int side) {
    const std::optional<QFont> chosen = dialogs_->ChooseFixedFont(this, start->font());
    if (!chosen) return;
    if (source) source->SetPaneFont(*chosen);
    if (sentence) sentence->SetPaneFont(*chosen);
    if (side < 0) return;
    for (int i = 0; i < 10; ++i) {
        const int n = side == 0 ? (i < 5 ? 1 + i : 6 + i) : (i < 5 ? 6 + i : 11 + i);
        edits_[n]->setFont(*chosen);
    }
}

void TQuillmesh::BitBtn3Click() {
    ChangeSideFont(editors_[3], editors_[3], editors_[1], 0);
}
void TQuillmesh::BitBtn4Click() {
    ChangeSideFont(editors_[4], editors_[4], editors_[2], 1);
}
void TQuillmesh::BitBtn7Click() {
    ChangeSideFont(editors_[5], editors_[5], nullptr, -1);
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
    findChild<QPushButton*>(QStringLiteral("BitBtn6"))->click();
}

void TQuillmesh::EditorEnter(int activePane) {
    activePane_ = activePane;
}

TEditor* TQuillmesh::PaneOf(int activePane) const {
    static constexpr int kEditorOf[6] = {0, 3, 4, 1, 2, 5};
    if (activePane < 1 || activePane > 5) return nullptr;
    return editors_[kEditorOf[activePane]];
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
