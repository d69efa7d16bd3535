// Tests of the main window driven as the user drives it: controls, commands, enabling, DIVIDING,
// focus moves, the edit commands, synchronisation, read-outs, Move to top and the wheel.
#include "PaneTexts.h"
#include "TempSettingsHome.h"
#include "WindowTestBase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace qm::gui;
using namespace qm::gui::test;

// The windows of these tests keep their settings in a folder of their own.
static qm::gui::test::TempSettingsHome settingsHome;

namespace {

// Joins n lines with LF and closes the last one too, so Numbered(30) is 30 closed lines. Rows
// count from 0: shorterPartner() finds row 29 to be the furthest its partner pane goes in that
// text.
QString Numbered(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("sentence number %1 of the pane").arg(i);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

// QTest runs the private slots as tests, with init() before and cleanup() after each test function
// and each data row. The tests drive the window through real keys, clicks and actions and then
// read the panes, labels and buttons. State lives in the inherited window and dialogs, so a test
// that needs a page, a focus or a text has to set it up itself. Carets and rows count from 0 in
// the panes but from 1 in the read-outs.
class TestMainWindow : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // QTest pairs the two by name: controls_data() fills a table and controls() runs once for each
    // row of it, with a window opened by init() each time. The same holds for the other _data
    // slots.
    void controls_data();
    void controls();
    void startState();
    void menus();
    void toolBarAndPopup();
    void enabling_data();
    void enabling();
    void dividing_data();
    void dividing();
    void dividingFromTheCommand();
    void dividingABookInTheBackground();
    void dividingAndPastingCanBeUndone();
    void dividingKeepsTheFocus();
    void charactersWithoutShiftJisForm();
    void undoOfDeleteBlankLinesKeepsCaretAndView();
    void altArrows_data();
    void altArrows();
    void buttons_data();
    void buttons();
    void moveToNextFromResultPane();
    void nothingActiveYet();
    void deleteBlankLines_data();
    void deleteBlankLines();
    void editKeysInATextBox_data();
    void editKeysInATextBox();
    void editCommandsActOnTheLastPane();
    void popupKeysInPane();
    void pasteButtons();
    void synchronisation();
    void shorterPartner();
    void partnerScrollsByThirds();
    void syncOff();
    void resultPaneReadOut();
    void moveToTop();
    void wheel();
    void resizeLayout();
    void normalBounds();
    void narrowWindowKeepsControlsApart();
    void altFOpensTheFileMenu();
    void pasteButtonsShowAPastePicture();
    void fontCommands();
    void delimiterMenuFillsOneSide();

private:
    // Labels 15, 16 and 17 are the read-outs of sentence panes 1 and 2 and of result pane 5. They
    // show "[column:row]", both counted from 1.
    QLabel* Label(int n) const { return Find<QLabel>(QStringLiteral("Label%1").arg(n)); }
};

// Runs before every data row as well, so a row does not inherit the focus, undo history or last
// active pane that the row before it left in its window.
void TestMainWindow::init() {
    OpenWindow();
}

void TestMainWindow::cleanup() {
    CloseWindow();
}

void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("ButtonDivide") << "ButtonDivide"
                                  << "&DIVIDING"
                                  << "Start Dividing Documents";
    QTest::newRow("BitBtn3") << "BitBtn3"
                             << "&Font A"
                             << "Change the Font of LeftSide";
    QTest::newRow("BitBtn4") << "BitBtn4"
                             << "F&ont B"
                             << "Change the Font of RightSide";
    QTest::newRow("GoLeft") << "GoLeft"
                            << "Left(Alt+Left)"
                            << "Move To Left";
    QTest::newRow("GoRight") << "GoRight"
                             << "Right(Alt+Right)"
                             << "Move To Right";
    QTest::newRow("RecycleButton") << "RecycleButton"
                                   << "Recycle!"
                                   << "Start Synthesis";
    QTest::newRow("BitBtn5") << "BitBtn5"
                             << "Delete Markers"
                             << "Delete Marker lines";
    QTest::newRow("BitBtn6") << "BitBtn6"
                             << "Save as Text"
                             << "Save as Text";
    QTest::newRow("BitBtn7") << "BitBtn7"
                             << "Fo&nt"
                             << "";
    QTest::newRow("CBSync") << "CBSync"
                            << "Synclonize"
                            << "";
    QTest::newRow("CBGOTop") << "CBGOTop"
                             << "Move to top"
                             << "";
    QTest::newRow("CBPara") << "CBPara"
                            << "Paragraph Marker"
                            << "";
    QTest::newRow("CBTrim") << "CBTrim"
                            << "Trim Top and Tail Spaces"
                            << "Trim Spaces";
    QTest::newRow("Label3") << "Label3"
                            << "Source A (Original, etc)"
                            << "";
    QTest::newRow("Label4") << "Label4"
                            << "Source B (Translated text,etc)"
                            << "";
    QTest::newRow("Label15") << "Label15"
                             << "[1:1]"
                             << "";
    QTest::newRow("Label16") << "Label16"
                             << "[1:1]"
                             << "";
    QTest::newRow("Label17") << "Label17"
                             << "[1:1]"
                             << "";
    QTest::newRow("SpeedButton1") << "SpeedButton1"
                                  << ""
                                  << "PasteFromClipBoard";
    QTest::newRow("SpeedButton2") << "SpeedButton2"
                                  << ""
                                  << "PasteFromClipBoard";
    QTest::newRow("EditSepaChara") << "EditSepaChara"
                                   << " /// "
                                   << "";
    QTest::newRow("EDCreationID") << "EDCreationID"
                                  << "QM_TEST"
                                  << "";
    // the delimiter boxes start with the default lists
    QTest::newRow("Edit1") << "Edit1"
                           << ". "
                           << "";
    QTest::newRow("Edit4") << "Edit4"
                           << "\" "
                           << "";
    QTest::newRow("Edit5") << "Edit5"
                           << "! "
                           << "";
    QTest::newRow("Edit11") << "Edit11"
                            << ""
                            << "";
    QTest::newRow("Edit6") << "Edit6" << QString::fromUtf8("。") << "";
    QTest::newRow("Edit20") << "Edit20"
                            << ""
                            << "";
}

// One routine serves buttons, check boxes, labels and line edits: the casts pick how the text is
// read, and a widget of another kind would compare as an empty text.
void TestMainWindow::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QWidget* w = Find<QWidget>(name);
    QVERIFY(w);
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) shown = e->text();
    // A QToolButton is a QAbstractButton too, so the first cast has already stored its text.
    // Dropping it here leaves just the hint to be checked for the two paste buttons, whose rows
    // expect an empty text.
    if (qobject_cast<QToolButton*>(w)) shown.clear();
    QCOMPARE(shown, text);
    QCOMPARE(w->toolTip(), hint);
    // Holds for each check box in the table: CBSync, CBGOTop, CBPara and CBTrim all have to start
    // checked, and several later tests rely on that without setting them.
    if (auto* c = qobject_cast<QCheckBox*>(w)) QVERIFY(c->isChecked());
}

void TestMainWindow::startState() {
    QCOMPARE(window->objectName(), QStringLiteral("Quillmesh"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillmesh Ver 1.0"));
    // 0 stands for no pane having had the focus yet. Opening the window must not make a pane
    // active, or nothingActiveYet() would act on it.
    QCOMPARE(int(window->ActivePane()), 0);
    QCOMPARE(window->CodeType(), qm::CodeType::Sjis);
    QCOMPARE(window->ReturnType(), qm::LineBreak::CrLf);
    QCOMPARE(window->SaveFileName(), QStringLiteral("Parallel.txt"));
    QCOMPARE(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    QCOMPARE(LinesOf(E(1)), (QStringList{"Push \"DIVIDING\" Button.",
                                         "(Move to the right by \"ALT+RIGHT\" key)"}));
    QCOMPARE(LinesOf(E(2)),
             (QStringList{"Push \"DIVIDING\" Button.", "(Move to the left by \"ALT+LEFT\" key)"}));
    // A pane without text counts 0 lines, not one empty line. After DIVIDING with empty sources,
    // by contrast, the sentence panes hold one real empty line.
    for (int n : {3, 4, 5}) QCOMPARE(E(n)->Lines().Count(), 0);
    QCOMPARE(Find<QComboBox>("CBSourceA")->currentText(), QStringLiteral("EN-US "));
    QCOMPARE(Find<QComboBox>("CBSourceB")->currentText(), QStringLiteral("JA-01"));
    // isHidden() asks for the widget's own state. isVisible() would also be false when a parent,
    // such as a tab page that is not in front, is hidden, and could not tell these panels apart.
    QVERIFY(!Find<QWidget>("Panel11")->isHidden());
    QVERIFY(Find<QWidget>("Panel12")->isHidden());
    QVERIFY(Find<QWidget>("Panel13")->isHidden());
    // pane settings
    QVERIFY(E(1)->LineNumbers() && E(1)->ReturnMarks() && E(1)->CaretLineUnderline() &&
            E(1)->Fountain());
    QCOMPARE(E(1)->LeftMargin(), 19);
    QVERIFY(E(5)->LineNumbers() && E(5)->NumbersByDisplayRow() && E(5)->HasRuler() &&
            E(5)->Fountain());
    QVERIFY(!E(3)->LineNumbers() && !E(3)->ReturnMarks() && E(3)->WrapCells() == 80 &&
            !E(3)->Fountain());
    QCOMPARE(E(3)->LeftMargin(), 3);
    QCOMPARE(E(4)->LeftMargin(), 2);
    QVERIFY(E(3)->font().fixedPitch());
}

// Compares the object names in order, with an empty string standing for a separator, so moving an
// entry or a separator fails here as surely as removing one.
void TestMainWindow::menus() {
    const QList<QAction*> top = window->menuBar()->actions();
    QStringList titles;
    for (QAction* a : top) titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "E&xecute", "&Tools", "&Help"}));
    const QList<QStringList> items = {
        {"FileOpen", "SaveAs", "", "OpenProject", "SaveProject", "SaveProjectAs", "RecentProjects",
         "", "AppExit"},
        {"MnuCut", "MnuCopy", "MnuPaste", "MnuUndo", "MnuSelectAll", "MnuDelBlanks"},
        {"OpenAnalyze", "OpenCombine"},
        {"ExeRecycle", "ExeDivide", "ExeAutoAlign", "ExeNextDoubtful", "ExeNextUnconfirmed", "",
         "ExeConfirmRow", "ExeConfirmAbove", "ExeRealign"},
        {"CodeSpecify", "ReturnSpecify"},
        {"HelpOpen", "GotoHomePage", "TellFriends", "", "About"},
    };
    // items[i] is in range because the title check above has already returned from the test unless
    // there are exactly the six expected menus.
    for (int i = 0; i < top.size(); ++i) {
        QStringList names;
        // Starts empty for each menu, since an access key has to be unique within one open menu
        // but may come back in another.
        QString keys; // the underlined letters: Alt, the menu's letter and one of them
        for (QAction* a : top[i]->menu()->actions()) {
            names << (a->isSeparator() ? QString() : a->objectName());
            const qsizetype amp = a->text().indexOf(u'&');
            // The name was stored before this point, so an entry without an access key is left out
            // of the key check but still takes part in the comparison of names.
            if (amp < 0) continue;
            // For "O&pen Source Text" this is "p". Lower case makes "&S" and "&s" count as the
            // same key, as they do when pressed.
            const QChar key = a->text().at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key),
                     qPrintable(a->text() + QStringLiteral(" shares its key")));
            keys += key;
        }
        QCOMPARE(names, items[i]);
    }
    QCOMPARE(Act("FileOpen")->text(), QStringLiteral("O&pen Source Text"));
    // The action carries two texts: the menu shows "p" as its access key, while the "caption"
    // property has the key on "O". Changing one does not replace the other.
    QCOMPARE(Act("FileOpen")->property("caption").toString(), QStringLiteral("&Open Source Text"));
    QCOMPARE(Act("MnuDelBlanks")->toolTip(), QStringLiteral("Delete only Blank lines"));
    QCOMPARE(Act("MnuCut")->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(Act("MnuUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QStringList code, ret;
    for (QAction* a : Act("CodeSpecify")->menu()->actions()) code << a->text();
    for (QAction* a : Act("ReturnSpecify")->menu()->actions()) ret << a->text();
    QCOMPARE(code, (QStringList{"&Unicode", "U&TF", "&SJIS", "&JIS", "&EUC"}));
    QCOMPARE(ret, (QStringList{"&CR+LF", "C&R", "&LF"}));
}

// The bar has an order of its own: ExeDivide comes before ExeRecycle here, the reverse of the
// Execute menu. The popup is compared as "text|shortcut", so the last entry, which has no
// shortcut, ends in the bar sign.
void TestMainWindow::toolBarAndPopup() {
    QStringList bar;
    for (QAction* a : Find<QToolBar>("ActionToolBar1")->actions()) bar << a->objectName();
    QCOMPARE(bar, (QStringList{"FileOpen", "MnuCut", "MnuCopy", "MnuPaste", "MnuUndo",
                               "OpenAnalyze", "OpenCombine", "ExeDivide", "ExeAutoAlign",
                               "ExeRecycle", "HelpOpen", "GotoHomePage"}));
    QStringList popup;
    for (QAction* a : Find<QMenu>("PopupActionBarEx1")->actions())
        popup << a->text() + QLatin1Char('|') + a->shortcut().toString();
    QCOMPARE(popup, (QStringList{"Cu&t|Ctrl+X", "&Copy|Ctrl+C", "&Paste|Ctrl+V", "&Undo|Ctrl+Z",
                                 "Select&All|Ctrl+A", "Move To &Next|Ctrl+N",
                                 "Delete blank paragraphs|"}));
}

// A "how" that begins with "tab" is a click on the tab with that index; another value is the name
// of a command to trigger. Both ways have to leave the same buttons and commands enabled.
void TestMainWindow::enabling_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("analyze");
    QTest::newRow("Combine tab") << "tab1" << false;
    QTest::newRow("Analyze tab") << "tab0" << true;
    QTest::newRow("View Combine") << "OpenCombine" << false;
    QTest::newRow("View Analyze") << "OpenAnalyze" << true;
}

void TestMainWindow::enabling() {
    QFETCH(QString, how);
    QFETCH(bool, analyze);
    auto* pages = Find<QTabWidget>("PageControl1");
    // The last character gives the index, so "tab1" clicks the middle of tab 1. The click goes to
    // the tab bar itself, so the switch comes from the user's path and not from setCurrentIndex().
    auto switchTo = [&](const QString& way) {
        if (way.startsWith("tab")) {
            QTabBar* tabs = pages->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(way.back().digitValue()).center());
        } else {
            Act(way)->trigger();
        }
    };
    // start from the other page so that the switch is a real one
    switchTo(analyze ? "OpenCombine" : "OpenAnalyze");
    switchTo(how);
    QCOMPARE(pages->currentIndex(), analyze ? 0 : 1);
    // The button and its command are checked in pairs and the two pairs are opposites: dividing
    // belongs to page 0 and recycling to page 1, so exactly one pair is enabled at a time.
    QCOMPARE(Find<QPushButton>("ButtonDivide")->isEnabled(), analyze);
    QCOMPARE(Act("ExeDivide")->isEnabled(), analyze);
    QCOMPARE(Find<QPushButton>("RecycleButton")->isEnabled(), !analyze);
    QCOMPARE(Act("ExeRecycle")->isEnabled(), !analyze);
}

void TestMainWindow::dividing_data() {
    QTest::addColumn<QString>("sourceA");
    QTest::addColumn<QString>("sourceB");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<QStringList>("linesA");
    QTest::addColumn<QStringList>("linesB");
    // As a source, n is an empty pane; inside an expected list it is an empty line.
    const QString n = QString();
    // empty source panes leave a single empty line in each sentence pane
    QTest::newRow("empty") << n << n << true << QStringList{n} << QStringList{n};
    // no delimiter, no break: one line, unchanged
    QTest::newRow("no delimiter") << "Hello world" << QString::fromUtf8("こんにちは") << true
                                  << QStringList{"Hello world"}
                                  << QStringList{QString::fromUtf8("こんにちは")};
    // the earliest delimiter of any kind ends the sentence; B's full stop leaves a last empty line
    QTest::newRow("both sides") << "Is it? Yes. Go! Now"
                                << QString::fromUtf8("今日は晴れ。明日は雨。") << false
                                << QStringList{"Is it? ", "Yes. ", "Go! ", "Now"}
                                << QStringList{QString::fromUtf8("今日は晴れ。"),
                                               QString::fromUtf8("明日は雨。"), n};
    // a second space becomes a leading space
    QTest::newRow("two spaces") << "A.  B" << n << false << QStringList{"A. ", " B"}
                                << QStringList{n};
    // The delimiter stays at the end of its own sentence, its space included: "Wait; then stop"
    // gives "Wait; " and "then stop".
    QTest::newRow("semicolon") << "Wait; then stop" << n << false
                               << QStringList{"Wait; ", "then stop"} << QStringList{n};
    // marker lines stand after every source line
    QTest::newRow("markers") << "One.\nTwo. Three" << QString::fromUtf8("今日は晴れ。\n明日。")
                             << true
                             << QStringList{"One.", "= Par(1)==============", "Two. ", "Three"}
                             << QStringList{QString::fromUtf8("今日は晴れ。"), n,
                                            "= Par(1)==============", QString::fromUtf8("明日。"),
                                            n};
    // Without markers a source break still ends a line. "One." has no space after it, so the break
    // does the cutting. On side B the full stop cuts by itself and leaves an empty rest of the
    // paragraph, which gives the empty line before the next one.
    QTest::newRow("no markers") << "One.\nTwo. Three" << QString::fromUtf8("今日は晴れ。\n明日")
                                << false << QStringList{"One.", "Two. ", "Three"}
                                << QStringList{QString::fromUtf8("今日は晴れ。"), n,
                                               QString::fromUtf8("明日")};
    // an empty source line gets its own marker
    QTest::newRow("blank paragraph")
        << "P1\n\nP2" << n << true
        << QStringList{"P1", "= Par(1)==============", n, "= Par(2)==============", "P2"}
        << QStringList{n};
    // a final break ends with a marker and an empty line
    QTest::newRow("final break") << "P1\n"
                                 << n << true << QStringList{"P1", "= Par(1)==============", n}
                                 << QStringList{n};
}

// CBTrim is left checked, as it starts, yet the "two spaces" row expects " B" with its leading
// space: dividing itself does not trim.
void TestMainWindow::dividing() {
    QFETCH(QString, sourceA);
    QFETCH(QString, sourceB);
    QFETCH(bool, markers);
    QFETCH(QStringList, linesA);
    QFETCH(QStringList, linesB);
    E(3)->SetWholeText(sourceA);
    E(4)->SetWholeText(sourceB);
    Find<QCheckBox>("CBPara")->setChecked(markers);
    auto* button = Find<QPushButton>("ButtonDivide");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(LinesOf(E(1)), linesA);
    QCOMPARE(LinesOf(E(2)), linesB);
    // The button is disabled while the division runs, so this shows that it comes back once the
    // work is done, also for empty sources.
    QVERIFY(button->isEnabled());
    QCOMPARE(E(3)->WholeText(), sourceA); // the source panes stay as they were
    // Refilling pane 1 leaves its caret at the very start, and the read-out has to agree.
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:1]"));
}

// A division and a paste by button each replace a whole pane, and each has to be one undo step
// that brings back what the pane held.
void TestMainWindow::dividingAndPastingCanBeUndone() {
    E(1)->SetWholeText(QStringLiteral("hours of alignment\n"));
    E(3)->SetWholeText(QStringLiteral("A new text. Two sentences.\n"));
    Focus(E(1));
    Act("ExeDivide")->trigger();
    // The four lines are "A new text. ", "Two sentences.", the paragraph marker and the empty line
    // after the final break. CBPara is checked from the start, which is where the marker comes
    // from.
    QCOMPARE(LinesOf(E(1)).size(), 4);
    Act("MnuUndo")->trigger(); // Ctrl+Z in sentence pane A
    QCOMPARE(E(1)->WholeText(), QStringLiteral("hours of alignment\n"));
    // The paste buttons too.
    QApplication::clipboard()->setText(QStringLiteral("pasted\r\n"));
    Find<QToolButton>("SpeedButton1")->click();
    // The clipboard held CR LF, but WholeText() gives lines ended by LF alone.
    QCOMPARE(E(3)->WholeText(), QStringLiteral("pasted\n"));
    // Calls the pane's own undo(), because pane 1 was the last to have the focus and the menu's
    // Undo would act on that one.
    E(3)->undo();
    QCOMPARE(E(3)->WholeText(), QStringLiteral("A new text. Two sentences.\n"));
}

void TestMainWindow::charactersWithoutShiftJisForm() {
    // Accented letters, typographic quotes and the em dash stay as they are, with no note and no
    // sentence cut where the text has no delimiter; the emoji stays too.
    const QString text =
        QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 "
                          "na\xc3\xafve. Next \xf0\x9f\x98\x80 end");
    QApplication::clipboard()->setText(text);
    Find<QToolButton>("SpeedButton1")->click();
    QCOMPARE(E(3)->WholeText(), text);
    // The window starts with CodeType Sjis, but that setting has no say in what a pane may hold:
    // pasting brings neither a replaced character nor a message.
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    E(4)->SetWholeText(QString());
    Act("ExeDivide")->trigger();
    // The one delimiter in the text is the ". " before "Next", so the first line runs up to that
    // word and the second starts with it. The expected lines are cut from the text itself, which
    // keeps the accented letters and the emoji in the comparison.
    QCOMPARE(LinesOf(E(1)), (QStringList{text.left(text.indexOf(QLatin1String("Next"))),
                                         text.mid(text.indexOf(QLatin1String("Next")))}));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

// Qt passes the focus on when the widget holding it is disabled. Two cases follow: the command run
// with the focus in a pane, which must not lose it, and the button itself holding the focus while
// it is disabled and enabled again.
void TestMainWindow::dividingKeepsTheFocus() {
    // Disabling the button while it works must not leave the focus on a check box, where a
    // later Space would switch it unseen.
    E(3)->SetWholeText(QStringLiteral("One. Two.\n"));
    Focus(E(3));
    Act("ExeDivide")->trigger();
    QVERIFY(E(3)->hasFocus());
    auto* button = Find<QPushButton>("ButtonDivide");
    button->setFocus();
    QVERIFY(button->hasFocus());
    button->click();
    QVERIFY(button->hasFocus());
    // CBSync starts checked, so finding it still checked shows that neither run switched it.
    QVERIFY(Find<QCheckBox>("CBSync")->isChecked());
}

// The text has 300 lines, every second one blank. After the deletion row 100 holds "sentence 101";
// after the undo that sentence is back on row 200, and the caret has to be there and not on row
// 100.
void TestMainWindow::undoOfDeleteBlankLinesKeepsCaretAndView() {
    QString text;
    for (int i = 1; i <= 150; ++i) text += QStringLiteral("sentence %1\n\n").arg(i);
    E(1)->SetWholeText(text);
    Focus(E(1));
    Act("MnuDelBlanks")->trigger();
    QCOMPARE(E(1)->Lines().Count(), 150);
    E(1)->SetRow(100);
    E(1)->BringCaretIntoView();
    // The distance of the caret from the top of the view is remembered rather than the first row
    // itself, since the undo doubles the row numbers and just this distance can stay the same.
    const int offset = E(1)->Row() - E(1)->FirstVisibleRow();
    Act("MnuUndo")->trigger();
    QCOMPARE(E(1)->WholeText(), text);
    QCOMPARE(E(1)->Lines().Strings(E(1)->Row()), QStringLiteral("sentence 101"));
    QCOMPARE(E(1)->Row() - E(1)->FirstVisibleRow(), offset);
    // An ordinary undo still goes where the change was.
    QTest::keyClicks(E(1), QStringLiteral("xy"));
    // Two keys were typed but one Undo follows, so the typing has to count as a single step for
    // the text to be whole again.
    Act("MnuUndo")->trigger();
    QCOMPARE(E(1)->WholeText(), text);
}

// The source is 203 characters long and pane 3 wraps at 80 cells, so it fills several display
// rows. "x." takes the place of ". " in the first box and matches once, after the 200th x. What is
// left is " y", with its space, since the space is no part of the new delimiter.
void TestMainWindow::dividingFromTheCommand() {
    // a wrapped source line is divided as one line; the Execute command clicks the button
    E(3)->SetWholeText(QString(200, QLatin1Char('x')) + QStringLiteral(". y"));
    Find<QLineEdit>("Edit1")->setText(QStringLiteral("x."));
    Act("ExeDivide")->trigger();
    QCOMPARE(LinesOf(E(1)), (QStringList{QString(200, QLatin1Char('x')) + QStringLiteral("."),
                                         QStringLiteral(" y")}));
}

// The short piece is divided first, at once, and its result serves as the model for the long text.
// The rest follows the long run through its stages: started, locked, filled, undone.
void TestMainWindow::dividingABookInTheBackground() {
    // Source texts of over a million characters are divided on a worker thread: the lines are
    // those the same text gets at once (here a short piece, and the book is that piece over
    // and over), the sentence panes stay read-only until they hold them all, and one undo
    // gives back what they held before.
    const QString piece = QString::fromUtf8(
        "The first sentence. A second one! \xe7\xbf\xbb\xe8\xa8\xb3\xe3\x80\x82 The last\n");
    E(3)->SetWholeText(piece);
    E(4)->SetWholeText(QStringLiteral("Side B.\n"));
    Find<QCheckBox>("CBPara")->setChecked(false); // no numbered paragraph marks
    Act("ExeDivide")->trigger();
    // A short text has to be finished by the time the command returns; the next statement already
    // reads the result.
    QVERIFY(!window->Dividing());
    // The text's final break leaves an empty last line, once for the whole book.
    const QString pieceLines = E(1)->WholeText().chopped(1);
    // Both sentence panes get a text of their own, so that a half-done result or a wrong undo
    // would show.
    E(1)->SetWholeText(QStringLiteral("hours of alignment\n"));
    E(2)->SetWholeText(QStringLiteral("side B's own\n"));
    // The division rounds down, so one more piece is needed to pass the million. The piece is 47
    // characters long: 1,000,000 / 47 gives 21,276, and 21,277 pieces make 1,000,019 characters.
    const int times = 1'000'000 / int(piece.size()) + 1;
    E(3)->SetWholeText(piece.repeated(times));
    Focus(E(1));
    auto* button = Find<QPushButton>("ButtonDivide");
    button->click();
    // click() has to return with the work still going on. The button is disabled so that no second
    // division can start, and both panes are locked, although side B has just one short line to
    // receive.
    QVERIFY(window->Dividing());
    QVERIFY(!button->isEnabled());
    QVERIFY(E(1)->isReadOnly());
    QVERIFY(E(2)->isReadOnly());
    QTest::keyClick(E(1), Qt::Key_X); // goes nowhere: the pane's text is on its way
    // Keeps the event loop running until both conditions hold, for at most 20 seconds. Waiting for
    // Dividing() alone is not enough: the pane may still be taking in lines, and the next checks
    // read the whole text.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Dividing() && !E(1)->Filling(), 20000);
    QVERIFY(button->isEnabled());
    QVERIFY(!E(1)->isReadOnly());
    // Each repeated piece ends in its own break, and the added one closes the empty last line. A
    // typed "x" that had got into the pane would show here as well.
    QCOMPARE(E(1)->WholeText(), pieceLines.repeated(times) + u'\n');
    // "Side B." and the empty line after the final break, each closed by LF.
    QCOMPARE(E(2)->WholeText(), QStringLiteral("Side B.\n\n"));
    QCOMPARE(E(1)->Row(), 0);
    // Acts on pane 1, which has had the focus since before the click. One step has to take back
    // the whole fill, however many portions it came in.
    Act("MnuUndo")->trigger();
    QCOMPARE(E(1)->WholeText(), QStringLiteral("hours of alignment\n"));
}

// The panes stand in two rows: source panes 3 and 4 above, sentence panes 1 and 2 below them.
// Where "to" equals "from" there is no neighbour in that direction and the focus has to stay.
void TestMainWindow::altArrows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to"); // the pane with the focus afterwards
    const int alt = Qt::AltModifier;
    QTest::newRow("3 right") << 3 << int(Qt::Key_Right) << alt << 4;
    QTest::newRow("3 down") << 3 << int(Qt::Key_Down) << alt << 1;
    QTest::newRow("3 left") << 3 << int(Qt::Key_Left) << alt << 3;
    QTest::newRow("4 left") << 4 << int(Qt::Key_Left) << alt << 3;
    QTest::newRow("4 down") << 4 << int(Qt::Key_Down) << alt << 2;
    QTest::newRow("4 up") << 4 << int(Qt::Key_Up) << alt << 4;
    QTest::newRow("1 right") << 1 << int(Qt::Key_Right) << alt << 2;
    QTest::newRow("1 up") << 1 << int(Qt::Key_Up) << alt << 3;
    QTest::newRow("1 down") << 1 << int(Qt::Key_Down) << alt << 1;
    QTest::newRow("2 left") << 2 << int(Qt::Key_Left) << alt << 1;
    QTest::newRow("2 up") << 2 << int(Qt::Key_Up) << alt << 4;
    // Alt must be the one modifier held
    QTest::newRow("shift alt") << 1 << int(Qt::Key_Right) << int(alt | Qt::ShiftModifier) << 1;
    QTest::newRow("ctrl alt") << 1 << int(Qt::Key_Right) << int(alt | Qt::ControlModifier) << 1;
    QTest::newRow("no alt") << 1 << int(Qt::Key_Right) << 0 << 1;
}

void TestMainWindow::altArrows() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    Focus(E(from));
    QTest::keyClick(E(from), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), E(to));
    // ActivePane does not use the editor numbers. The table turns one into the other: editors 3
    // and 4 are 1 and 2, editors 1 and 2 are 3 and 4, and editor 5 is 5. Index 0 stands for no
    // pane.
    const int active[6] = {0, 3, 4, 1, 2, 5};
    QCOMPARE(int(window->ActivePane()), active[to]);
}

void TestMainWindow::buttons_data() {
    QTest::addColumn<int>("active"); // the pane focused last, as an editor number (0 none)
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("to"); // the pane with the focus afterwards (0: none of the panes)
    QTest::newRow("left from 4") << 4 << "GoLeft" << 3;
    QTest::newRow("left from 2") << 2 << "GoLeft" << 1;
    QTest::newRow("left from 1") << 1 << "GoLeft" << 0;
    QTest::newRow("left from 3") << 3 << "GoLeft" << 0;
    QTest::newRow("right from 3") << 3 << "GoRight" << 4;
    QTest::newRow("right from 1") << 1 << "GoRight" << 2;
    QTest::newRow("right from 2") << 2 << "GoRight" << 0;
    QTest::newRow("right from 5") << 5 << "GoRight" << 0;
    // MoveToNext1 swaps within a pair, 3 with 4 and 1 with 2, so it also moves from the right-hand
    // panes, where GoRight has nowhere to go.
    QTest::newRow("next from 3") << 3 << "MoveToNext1" << 4;
    QTest::newRow("next from 4") << 4 << "MoveToNext1" << 3;
    QTest::newRow("next from 1") << 1 << "MoveToNext1" << 2;
    QTest::newRow("next from 2") << 2 << "MoveToNext1" << 1;
    QTest::newRow("none") << 0 << "GoRight" << 0;
    QTest::newRow("none next") << 0 << "MoveToNext1" << 0;
}

void TestMainWindow::buttons() {
    QFETCH(int, active);
    QFETCH(QString, command);
    QFETCH(int, to);
    // Pane 5 is on the Combine page, and a widget on a page that is not in front cannot take the
    // focus, so the page has to come first.
    if (active == 5) Act("OpenCombine")->trigger();
    // With 0 no pane is focused, so ActivePane keeps its starting value and the command has no
    // pane to start from.
    if (active) Focus(E(active));
    // the buttons take the focus when clicked, which leaves ActivePane as it was; on the
    // Combine page they cannot be clicked, so their handler runs directly
    QWidget* focusBefore = QApplication::focusWidget();
    if (command == "MoveToNext1") {
        Act(command)->trigger();
    } else if (active == 5) {
        window->GoRightClick();
    } else {
        auto* button = Find<QPushButton>(command);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click has moved the focus to the button, so for a row where nothing moves the button
        // is the place to expect it, not the pane.
        focusBefore = button;
    }
    const int activeOf[6] = {0, 3, 4, 1, 2, 5};
    // The row's "to" decides between two outcomes: the focus and ActivePane both move to that
    // pane, or both stay as they were.
    if (to) {
        QCOMPARE(QApplication::focusWidget(), E(to));
        QCOMPARE(int(window->ActivePane()), activeOf[to]);
    } else {
        // nothing moves: the focus stays where it was (on a clicked button) and so does ActivePane
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        QCOMPARE(int(window->ActivePane()), activeOf[active]);
    }
}

// Ctrl+N leads from the result pane back to the Analyze page. The page is changed by the program
// here, not by a click on a tab, and the buttons and commands have to be switched over all the
// same.
void TestMainWindow::moveToNextFromResultPane() {
    Act("OpenCombine")->trigger();
    Focus(E(5));
    QTest::keyClick(E(5), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    QVERIFY(Find<QPushButton>("ButtonDivide")->isEnabled());
    QVERIFY(Act("ExeDivide")->isEnabled());
    QVERIFY(!Find<QPushButton>("RecycleButton")->isEnabled());
    QVERIFY(!Act("ExeRecycle")->isEnabled());
}

void TestMainWindow::nothingActiveYet() {
    // The clipboard gets a known text, so that a Cut or Copy reaching some pane would replace it
    // and a Paste would leave "clip" behind.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    // Filling a pane from code does not make it active; just the focus does that.
    E(1)->SetWholeText(QStringLiteral("a\n\nb\n\n"));
    const QString before2 = E(2)->WholeText();
    for (const char* name :
         {"MnuCut", "MnuCopy", "MnuPaste", "MnuUndo", "MnuSelectAll", "MoveToNext1"})
        Act(QString::fromLatin1(name))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    QCOMPARE(E(2)->WholeText(), before2);
    QCOMPARE(int(window->ActivePane()), 0);
    // Delete Blank lines works on sentence pane A
    Act("MnuDelBlanks")->trigger();
    // The two empty lines are gone. The result also shows that the six commands before it left
    // pane 1 alone, since a paste or a cut there would have changed these lines.
    QCOMPARE(LinesOf(E(1)), (QStringList{"a", "b"}));
}

void TestMainWindow::deleteBlankLines_data() {
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("text");
    // The expected text includes or lacks a final break just as the source does. A line is blank
    // if it holds no character at all, and its break goes with it: "a", two blanks, "b" and a
    // blank become "a" and "b", both closed.
    QTest::addColumn<QString>("kept");
    QTest::newRow("example") << 2 << "a\n\n\nb\n\n"
                             << "a\nb\n";
    // a line holding a space survives; markers stay
    QTest::newRow("space") << 1 << " \n\n= Par(1)==============\n"
                           << " \n= Par(1)==============\n";
    QTest::newRow("empty pane") << 4 << ""
                                << "";
    QTest::newRow("nothing to do") << 3 << "x\ny"
                                   << "x\ny";
    // an open last line stays open
    QTest::newRow("open last") << 5 << "\nx\n\ny"
                               << "x\ny";
    // With every line blank the pane ends up truly empty, with no break left over.
    QTest::newRow("only blanks") << 1 << "\n\n\n"
                                 << "";
    // in a source pane the unit is the text line, however it wraps
    QTest::newRow("wrapped") << 3 << QString(300, QLatin1Char('w')) + "\n\nz"
                             << QString(300, QLatin1Char('w')) + "\nz";
}

void TestMainWindow::deleteBlankLines() {
    QFETCH(int, pane);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    if (pane == 5) Act("OpenCombine")->trigger();
    Focus(E(pane));
    E(pane)->SetWholeText(text);
    // Runs the popup's command first; it works on the pane that had the focus last, here the one
    // focused above.
    Act("Deleteblankparagraphs1")->trigger();
    QCOMPARE(E(pane)->WholeText(), kept);
    // the two commands are one: running the menu's does no more
    Act("MnuDelBlanks")->trigger();
    QCOMPARE(E(pane)->WholeText(), kept);
    // one step of the pane's undo history brings the lines back
    E(pane)->undo();
    // This holds too for the rows where there was nothing to delete. "x\ny" survives the undo just
    // because SetWholeText() leaves no undo step behind it and an idle run adds none of its own.
    QCOMPARE(E(pane)->WholeText(), text);
}

void TestMainWindow::editKeysInATextBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("format"); // the Combine page's format that shows the box; -1 Analyze
    QTest::newRow("delimiter box") << QStringLiteral("Edit12") << -1;
    QTest::newRow("separator box") << QStringLiteral("EditSepaChara") << 1;
    QTest::newRow("TMX id box") << QStringLiteral("EDCreationID") << 2;
    QTest::newRow("language box") << QStringLiteral("CBSourceA") << 2; // an editable combo box
}

void TestMainWindow::editKeysInATextBox() {
    QFETCH(QString, box);
    QFETCH(int, format);
    E(1)->SetWholeText(QStringLiteral("alpha beta\n"));
    Focus(E(1));
    // Pane 1 is the last active pane and has all its text selected, so an edit key that went there
    // instead of the box would copy, cut or replace "alpha beta".
    E(1)->selectAll();
    if (format >= 0) {
        Act("OpenCombine")->trigger();
        // The format's radio button brings up the box; a box that is not shown could not take the
        // focus checked below.
        Find<QRadioButton>(QStringLiteral("RGFormat%1").arg(format))->click();
    }
    // The search finds nothing for the three plain boxes, and the line edit itself is used then.
    // For the combo box the keys go to the line edit inside it, which is what takes the typing.
    auto* combo = window->findChild<QComboBox*>(box);
    QLineEdit* edit = combo ? combo->lineEdit() : Find<QLineEdit>(box);
    edit->setText(QStringLiteral("bx"));
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    QApplication::clipboard()->clear();

    // The keys edit the box, as in any text box; the pane and its history stay as they were.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("bx"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bx"));
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("bx"));
    // Moves the caret to the end and drops a selection the undo may have left. With "bx" still
    // selected the paste would replace it and give "bx" instead of "bxbx".
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("bxbx"));
    QCOMPARE(E(1)->WholeText(), QStringLiteral("alpha beta\n"));
    QVERIFY(!E(1)->document()->isUndoAvailable());
    // 3 is still pane 1: a text box taking the focus does not count as a pane becoming active.
    QCOMPARE(int(window->ActivePane()), 3);
}

void TestMainWindow::editCommandsActOnTheLastPane() {
    E(1)->SetWholeText(QStringLiteral("alpha beta\n"));
    Focus(E(1));
    E(1)->selectAll();
    QApplication::clipboard()->clear();
    auto* box = Find<QLineEdit>("Edit12");
    box->setText(QStringLiteral("bx"));
    box->setFocus();
    // The box has a selection of its own, so a command that followed the focus would put "bx" on
    // the clipboard or empty the box.
    box->selectAll();
    QVERIFY(box->hasFocus());

    // With the focus in a box, the Edit menu and the tool bar still act on the last pane.
    Act("MnuCopy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha beta\n"));
    auto* toolBar = Find<QToolBar>("ActionToolBar1");
    // Clicks the tool bar's own widget for the action, as a user would, rather than triggering the
    // action. The click must not take the focus from the box either, as the check near the end
    // shows.
    QTest::mouseClick(toolBar->widgetForAction(Act("MnuCut")), Qt::LeftButton);
    QCOMPARE(E(1)->WholeText(), QString());
    QCOMPARE(box->text(), QStringLiteral("bx"));
    Act("MnuUndo")->trigger();
    QCOMPARE(E(1)->WholeText(), QStringLiteral("alpha beta\n"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    Act("MnuPaste")->trigger();
    // Looks for the word anywhere, since where it lands depends on the caret and selection that
    // the undo left in the pane.
    QVERIFY(E(1)->WholeText().contains(QStringLiteral("pasted")));
    QCOMPARE(box->text(), QStringLiteral("bx"));
    QVERIFY(box->hasFocus());
    QCOMPARE(int(window->ActivePane()), 3);
}

void TestMainWindow::popupKeysInPane() {
    E(2)->SetWholeText(QStringLiteral("one\ntwo\n"));
    Focus(E(2));
    QTest::keyClick(E(2), Qt::Key_A, Qt::ControlModifier);
    // Two words of three letters and two breaks make 8. selectedText() writes a break as a
    // paragraph separator, but that is still one character.
    QCOMPARE(E(2)->textCursor().selectedText().size(), 8);
    QTest::keyClick(E(2), Qt::Key_N, Qt::ControlModifier); // Move To Next
    QCOMPARE(QApplication::focusWidget(), E(1));
    // away from the panes Ctrl+N does nothing
    Find<QLineEdit>("Edit1")->setFocus();
    QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>("Edit1"));
}

// The buttons replace the whole text of their source pane; nothing of "old text" may remain, and
// an empty clipboard empties the pane.
void TestMainWindow::pasteButtons() {
    E(3)->SetWholeText(QStringLiteral("old text\nmore\n"));
    QApplication::clipboard()->setText(QStringLiteral("new\r\ntext"));
    QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    // Lines().Text() joins the lines with CR LF, unlike WholeText(), and adds no break after an
    // open last line, so the clipboard's text comes back unchanged.
    QCOMPARE(E(3)->Lines().Text(), QStringLiteral("new\r\ntext"));
    QApplication::clipboard()->clear();
    E(4)->SetWholeText(QStringLiteral("B"));
    QTest::mouseClick(Find<QToolButton>("SpeedButton2"), Qt::LeftButton);
    QCOMPARE(E(4)->Lines().Count(), 0); // no text on the clipboard: left empty
    QCOMPARE(int(window->ActivePane()), 0);
}

void TestMainWindow::synchronisation() {
    E(1)->SetWholeText(Numbered(10));
    E(2)->SetWholeText(Numbered(10));
    Focus(E(1));
    E(1)->SetRow(6);
    E(1)->SetCol(4);
    QCOMPARE(E(2)->Row(), 6);
    // Column 4 and row 6, each counted from 0, read as 5 and 7. Pane 2 takes over just the row.
    QCOMPARE(Label(15)->text(), QStringLiteral("[5:7]"));
    QCOMPARE(Label(16)->text(), QStringLiteral("[1:1]")); // the follower raises no event
    // Alt+Right: B is already on A's row, and its read-out now shows it
    QTest::keyClick(E(1), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), E(2));
    QCOMPARE(E(2)->Row(), 6);
    // The column in pane 2 is not fixed by this test, so the expected text is built from where its
    // caret really is.
    QCOMPARE(Label(16)->text(), QStringLiteral("[%1:7]").arg(E(2)->Col() + 1));
}

// Following stops at the last row of the shorter text, and the stop works back: when pane 2 gets
// the focus on row 29, it draws pane 1 from row 44 up to row 29.
void TestMainWindow::shorterPartner() {
    E(1)->SetWholeText(Numbered(50));
    E(2)->SetWholeText(Numbered(30));
    Focus(E(1));
    E(1)->SetRow(44);
    QCOMPARE(E(2)->Row(), 29); // as far down as B allows
    QTest::keyClick(E(1), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(Label(16)->text(), QStringLiteral("[1:30]"));
    QCOMPARE(E(1)->Row(), 29); // A follows B up to its last row
    // Pane 1 now stands on row 29, but its read-out still tells of row 44. A pane moved as the
    // follower does not renew its read-out until it is active itself.
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:45]"));
}

void TestMainWindow::partnerScrollsByThirds() {
    E(1)->SetWholeText(Numbered(100));
    E(2)->SetWholeText(Numbered(100));
    Focus(E(1));
    const int shown = E(2)->VisibleRows();
    // With more than three rows shown, the third is at least 1 and row 60 still lies inside the
    // view set for row 59, which the last check needs.
    QVERIFY(shown > 3);
    E(1)->SetRow(59);
    // Places the followed row a third of the way down. With 12 rows shown, pane 2 would start at
    // row 55, have row 59 four rows below the top and show up to row 66.
    QCOMPARE(E(2)->FirstVisibleRow(), 59 - shown / 3);
    E(1)->SetRow(60); // already shown in B: no scrolling
    QCOMPARE(E(2)->FirstVisibleRow(), 59 - shown / 3);
}

void TestMainWindow::syncOff() {
    Find<QCheckBox>("CBSync")->setChecked(false);
    E(1)->SetWholeText(Numbered(10));
    E(2)->SetWholeText(Numbered(10));
    Focus(E(1));
    E(1)->SetRow(6);
    QCOMPARE(E(2)->Row(), 0);
    // The active pane's own read-out goes on working; switching CBSync off stops just the partner.
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:7]"));
}

void TestMainWindow::resultPaneReadOut() {
    Act("OpenCombine")->trigger();
    E(5)->SetWholeText(QString::fromUtf8("abc\n日本語\n"));
    const int before1 = E(1)->Row(), before2 = E(2)->Row();
    Focus(E(5));
    QCOMPARE(Label(17)->text(), QStringLiteral("[1:1]"));
    QTest::keyClick(E(5), Qt::Key_Down);
    QTest::keyClick(E(5), Qt::Key_End);
    // The column counts display cells, not characters: the three Japanese characters take two
    // cells each, so the caret after them is in column 3 * 2 + 1 = 7.
    QCOMPARE(Label(17)->text(), QStringLiteral("[7:2]"));
    QCOMPARE(E(1)->Row(), before1);
    QCOMPARE(E(2)->Row(), before2);
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:1]"));
}

void TestMainWindow::moveToTop() {
    const QString line = QStringLiteral("a line that is long enough for column twelve");
    E(1)->SetWholeText(QStringList(8, line).join('\n'));
    E(2)->SetWholeText(QStringList(8, line).join('\n'));
    Focus(E(1));
    E(1)->SetRow(2);
    E(1)->SetCol(12);
    QTest::keyClick(E(1), Qt::Key_Down);
    // The caret went from row 2, column 12, to row 3, column 0, and so reads as column 1, row 4.
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:4]"));
    // unchecked: the pane's own column rule
    Find<QCheckBox>("CBGOTop")->setChecked(false);
    E(1)->SetCol(12);
    QTest::keyClick(E(1), Qt::Key_Down);
    QCOMPARE(Label(15)->text(), QStringLiteral("[13:5]"));
    // checked, Alt+Down has no focus move in a sentence pane: the caret only goes to the start
    Find<QCheckBox>("CBGOTop")->setChecked(true);
    QTest::keyClick(E(1), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), E(1));
    QCOMPARE(Label(15)->text(), QStringLiteral("[1:5]"));
    // Alt+Up moves the focus and leaves the column alone
    E(1)->SetCol(12);
    QTest::keyClick(E(1), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), E(3));
    QCOMPARE(E(1)->Col(), 12);
    // with Shift the selection grows line by line from where it started
    Focus(E(1));
    E(1)->SetRow(1);
    E(1)->SetCol(12);
    QTest::keyClick(E(1), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(E(1), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(E(1)->Row(), 3);
    QCOMPARE(E(1)->Col(), 0);
    // The selection starts at column 12 of row 1, where the anchor has to stay although the caret
    // jumps to column 0. The line has 44 characters, so that is 32 and a break, then 44 and a
    // break: 78 in all. An anchor moved to the line's start would give 90.
    QCOMPARE(E(1)->textCursor().selectedText().size(), line.size() - 12 + 1 + line.size() + 1);
    // the source panes have no such rule
    E(3)->SetWholeText(QStringList(3, QStringLiteral("short text")).join('\n'));
    E(3)->SetCol(5);
    QTest::keyClick(E(3), Qt::Key_Down);
    QCOMPARE(E(3)->Col(), 5);
}

void TestMainWindow::wheel() {
    E(1)->SetWholeText(Numbered(100));
    E(2)->SetWholeText(Numbered(100));
    Focus(E(1));
    E(1)->SetRow(3);
    const QString read15 = Label(15)->text();
    // One notch of the wheel is an angle of 120, and a negative one scrolls towards the end of the
    // text. The event goes to the viewport, which is the widget under the pointer in a scrolling
    // pane.
    auto spin = [](QWidget* target, int delta) {
        const QPoint at = target->rect().center();
        QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &ev);
    };
    // A notch moves one line and then as many as the desktop's setting says.
    const int notch = 1 + QApplication::wheelScrollLines();
    spin(E(1)->viewport(), -120);
    spin(E(1)->viewport(), -120);
    // If the desktop's setting is 3 lines, a notch is 4 rows: two notches show row 8 first, and
    // one back shows row 4.
    QCOMPARE(E(1)->FirstVisibleRow(), 2 * notch);
    spin(E(1)->viewport(), 120);
    QCOMPARE(E(1)->FirstVisibleRow(), notch);
    // Over the other pane, that pane scrolls, and with "Synclonize" the first shows the same
    // first row; the carets stay.
    spin(E(2)->viewport(), -120);
    // Pane 2 had already followed pane 1 to the first notch, so a single notch here brings it to
    // the second.
    QCOMPARE(E(2)->FirstVisibleRow(), 2 * notch);
    QCOMPARE(E(1)->FirstVisibleRow(), 2 * notch);
    QCOMPARE(E(1)->Row(), 3);
    QCOMPARE(E(2)->Row(), 3);
    QCOMPARE(Label(15)->text(), read15);
    // With the focus outside every pane, the pane under the pointer still scrolls.
    window->DelimiterBox(1)->setFocus();
    spin(E(2)->viewport(), -120);
    QCOMPARE(E(2)->FirstVisibleRow(), 3 * notch);
}

void TestMainWindow::resizeLayout() {
    auto* pages = Find<QTabWidget>("PageControl1");
    // What the window adds around the tab control. The test needs exact widths of the tab control,
    // and adding this to the window's size gives them whatever the frame and margins take.
    const int extra = window->width() - pages->width();
    window->resize(809 + extra, 600);
    QTRY_COMPARE(pages->width(), 809);
    QWidget* page = pages->widget(0);
    // Gives the x position within the page however deeply the widget is nested, so widgets with
    // different parents can be compared.
    auto leftOf = [&](const char* name) {
        return Find<QWidget>(QString::fromLatin1(name))->mapTo(page, QPoint()).x();
    };
    for (const char* name : {"Panel4", "Panel6"})
        QCOMPARE(Find<QWidget>(QString::fromLatin1(name))->width(), 392);
    // the right-hand panels fill what remains right of their splitters
    for (const char* name : {"Panel5", "Panel7"}) {
        QWidget* panel = Find<QWidget>(QString::fromLatin1(name));
        // The right edge of both panels has to end 4 pixels before the page's edge, so their width
        // follows from where they start.
        QCOMPARE(leftOf(name) + panel->width(), page->width() - 4);
    }
    QCOMPARE(leftOf("Panel5"), 406);
    QCOMPARE(leftOf("Panel7"), 406);
    QCOMPARE(leftOf("Label4"), 424);
    QCOMPARE(leftOf("SpeedButton2"), 396);
    window->resize(811 + extra, 600);
    QTRY_COMPARE(pages->width(), 811);
    // The page has grown by 2 pixels and the left panel takes half of that, 392 to 393, so the
    // panel on its right starts one pixel further on, at 407 instead of 406.
    QCOMPARE(Find<QWidget>("Panel6")->width(), 393);
    QCOMPARE(leftOf("Panel7"), 407);
}

void TestMainWindow::normalBounds() {
    window->move(40, 30);
    // Compares with where the window really went, not with 40 and 30, since the platform may place
    // it elsewhere.
    QTRY_COMPARE(window->NormalLeft(), window->x());
    QCOMPARE(window->NormalTop(), window->y());
    window->resize(900, 500);
    QTRY_COMPARE(window->NormalWidth(), 900);
    QCOMPARE(window->NormalHeight(), 500);
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    // Maximizing changes the real size but must leave the remembered one, or the window could not
    // be put back to 900 by 500.
    QCOMPARE(window->NormalWidth(), 900);
    QCOMPARE(window->NormalHeight(), 500);
}

void TestMainWindow::narrowWindowKeepsControlsApart() {
    window->resize(300, window->height()); // as narrow as the window lets itself be made
    QTest::qWait(50);
    // The window refuses to become as narrow as asked; the checks below are made at the width it
    // settles on.
    QVERIFY(window->width() > 300);
    auto* strip = Find<QWidget>("BottomStrip");
    QList<QWidget*> controls;
    // Takes just the visible direct children of the strip. Their geometries all use the strip's
    // coordinates, so they can be compared with its rect and with each other; widgets nested
    // deeper would not fit in.
    for (QWidget* w : strip->findChildren<QWidget*>())
        if (w->isVisible() && !qobject_cast<QLabel*>(w->parentWidget()) &&
            w->parentWidget() == strip)
            controls << w;
    // Guards the loops below, which would pass without checking anything if the list were empty.
    QVERIFY(controls.size() > 20);
    for (QWidget* w : controls) {
        QVERIFY2(strip->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // ReadOutStrip may overlap others and is left out of the pairs, but it still has to lie
        // inside the strip like the rest.
        for (QWidget* other : controls)
            if (other != w && other != Find<QWidget>("ReadOutStrip") &&
                w != Find<QWidget>("ReadOutStrip"))
                QVERIFY2(!w->geometry().intersects(other->geometry()),
                         qPrintable(w->objectName() + " / " + other->objectName()));
    }
}

void TestMainWindow::altFOpensTheFileMenu() {
    Focus(E(3));
    QTest::keyClick(E(3), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu && menu->menuAction()->text() == QStringLiteral("&File"));
    menu->close();
    // Fails just when the focus has gone to "Font A": its caption "&Font A" also names F, and
    // Alt+F must open the menu instead.
    QVERIFY(E(3)->hasFocus() || !Find<QPushButton>("BitBtn3")->hasFocus());
    // "Font A" stays reachable from the keyboard, on a key of its own (the offscreen platform
    // does not match shifted shortcuts, so the key is checked, not pressed).
    QCOMPARE(Find<QPushButton>("BitBtn3")->shortcut(),
             QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F));
}

void TestMainWindow::pasteButtonsShowAPastePicture() {
    // Qt's icons cannot be compared with each other, so both are drawn at the same size and
    // compared as images.
    const QImage save =
        window->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16).toImage();
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        const QIcon icon = Find<QToolButton>(QString::fromLatin1(name))->icon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.pixmap(16).toImage() != save);
    }
}

void TestMainWindow::fontCommands() {
    const QFont startA = E(3)->font(), startB = E(4)->font(), start5 = E(5)->font();
    // cancelled: nothing changes
    QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);
    // fontStarts records the font each dialog was opened with, so even a cancelled dialog shows
    // that it began with the pane's current font.
    QCOMPARE(dialogs->fontStarts.back(), startA);
    QCOMPARE(E(3)->font(), startA);
    QCOMPARE(E(1)->font(), startA);

    QFont chosen = startA;
    chosen.setPixelSize(17);
    // Queues the answer for the next font dialog. With nothing queued, as in the first click, the
    // dialog counts as cancelled.
    dialogs->fonts.push_back(chosen);
    QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(E(3)->font().pixelSize(), 17);
    QCOMPARE(E(1)->font().pixelSize(), 17);
    // The boxes of side A are 1 to 5 and 11 to 15, and those of side B fill the gaps. A loop over
    // 1 to 10 would mix the two sides.
    for (int n : {1, 2, 3, 4, 5, 11, 12, 13, 14, 15})
        QCOMPARE(window->DelimiterBox(n)->font().pixelSize(), 17);
    // side B untouched
    QCOMPARE(E(4)->font(), startB);
    QCOMPARE(E(2)->font(), startB);
    for (int n : {6, 7, 8, 9, 10, 16, 17, 18, 19, 20})
        QVERIFY(window->DelimiterBox(n)->font().pixelSize() != 17);

    // A size different from the 17 of side A, so that a font set on the wrong side would be
    // noticed.
    chosen.setPixelSize(15);
    dialogs->fonts.push_back(chosen);
    QTest::mouseClick(Find<QPushButton>("BitBtn4"), Qt::LeftButton);
    QCOMPARE(dialogs->fontStarts.back(), startB);
    QCOMPARE(E(2)->font().pixelSize(), 15);
    QCOMPARE(window->DelimiterBox(20)->font().pixelSize(), 15);
    QCOMPARE(E(3)->font().pixelSize(), 17);

    Act("OpenCombine")->trigger();
    dialogs->fonts.push_back(chosen);
    QTest::mouseClick(Find<QPushButton>("BitBtn7"), Qt::LeftButton);
    // Still the font pane 5 had at the start: neither side's button may have changed it.
    QCOMPARE(dialogs->fontStarts.back(), start5);
    QCOMPARE(E(5)->font().pixelSize(), 15);
}

// The Language menu of side A fills its ten boxes with the Chinese stops, which then divide a
// Chinese text; side B's boxes keep what they held.
void TestMainWindow::delimiterMenuFillsOneSide() {
    // Gives side B a mark that is not a default, so that a menu acting on both sides would wipe it
    // out.
    window->DelimiterBox(DelimiterBoxNumber(Side::B, 1))->setText(QStringLiteral("x"));
    QAction* chinese = Find<QToolButton>("DelimiterSetA")
                           ->menu()
                           ->findChild<QAction*>(QStringLiteral("DelimiterSetA_zh"));
    QVERIFY(chinese);
    chinese->trigger();
    const QStringList zh = {QString::fromUtf8("\xe3\x80\x82"), QString::fromUtf8("\xef\xbc\x81"),
                            QString::fromUtf8("\xef\xbc\x9f"),
                            QString::fromUtf8("\xef\xbc\x9b")}; // 。！？；
    // Box 0 of side B holds its default stop and box 1 the "x" set above; the others are expected
    // to be empty.
    const QStringList ja = {QString::fromUtf8("\xe3\x80\x82"), QStringLiteral("x")};
    for (int i = 0; i < kDelimiterBoxes; ++i) {
        // value() gives an empty string past the end of the list, so after the four Chinese stops
        // the remaining boxes must be empty. The choice clears old delimiters as well as setting
        // new ones.
        QCOMPARE(window->DelimiterBox(DelimiterBoxNumber(Side::A, i))->text(), zh.value(i));
        QCOMPARE(window->DelimiterBox(DelimiterBoxNumber(Side::B, i))->text(), ja.value(i));
    }
    E(3)->SetWholeText(QString::fromUtf8("\xe7\x94\xb2\xef\xbc\x81\xe4\xb9\x99\xef\xbc\x9f"
                                         "\xe4\xb8\x99")); // 甲！乙？丙
    Find<QCheckBox>("CBPara")->setChecked(false);
    QTest::mouseClick(Find<QPushButton>("ButtonDivide"), Qt::LeftButton);
    // The Chinese marks cut without a space after them, and the last character, which no mark
    // follows, becomes a line of its own.
    QCOMPARE(LinesOf(E(1)), QStringList({QString::fromUtf8("\xe7\x94\xb2\xef\xbc\x81"),
                                         QString::fromUtf8("\xe4\xb9\x99\xef\xbc\x9f"),
                                         QString::fromUtf8("\xe4\xb8\x99")}));
}

// settingsHome is a static object of this program, so it is in place before the main() made here
// creates the application and the first window.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
