// Tests of the settings file as the window uses it: the first start, a restart with changed
// fonts, boxes and bounds, the maximized state, deleted and unreadable pane records, the folder
// and write errors, and the pane record's byte layout.
#include "DialogSeam.h"
#include "TQuillmesh.h"
#include "TempSettingsHome.h"
#include "editor/PaneFont.h"
#include "editor/TEditor.h"
#include "editor/TEditorProp.h"
#include "settings/IniDocument.h"
#include "settings/PaneRecord.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace qm::gui;

// Set again for each test; this one only guards the time before the first.
static qm::gui::test::TempSettingsHome settingsHome;

namespace {

// The three fonts the font dialogs answer in these tests.
QFont FontA() {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(15);
    f.setBold(true);
    return f;
}
QFont FontB() {
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPixelSize(17);
    f.setItalic(true);
    return f;
}
QFont Font5() {
    QFont f(QStringLiteral("Noto Sans Mono"));
    f.setPointSize(9);
    f.setUnderline(true);
    return f;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The file without the lines of one section (its header up to the next section).
QByteArray WithoutSection(const QByteArray& ini, const QByteArray& section) {
    const qsizetype from = ini.indexOf("[" + section + "]");
    if (from < 0) return ini;
    const qsizetype to = ini.indexOf('[', from + 1);
    return ini.left(from) + (to < 0 ? QByteArray() : ini.mid(to));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartWritesTheWholeFile();
    void restartRestores_data();
    void restartRestores();
    void maximizedKeepsTheNormalBounds();
    void positionOffEveryScreen_data();
    void positionOffEveryScreen();
    void deletedSection_data();
    void deletedSection();
    void unreadableRecord();
    void errors_data();
    void errors();
    void record_data();
    void record();

private:
    QString IniPath() const { return home->path() + QStringLiteral("/quillmesh/quillmesh.ini"); }
    std::unique_ptr<TQuillmesh> Start() { return std::make_unique<TQuillmesh>(dialogs.get()); }
    template <class T> static T* Find(const QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ScriptedDialogs> dialogs;
};

void TestSettings::init() {
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
    dialogs = std::make_unique<ScriptedDialogs>();
}

void TestSettings::cleanup() {
    QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner);
    dialogs.reset();
    home.reset();
}

void TestSettings::firstStartWritesTheWholeFile() {
    auto window = Start();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    const QByteArray ini = ReadBytes(IniPath());
    QByteArray head = "[Size]\nMainState=0\nMainYPosition=1\nMainXPosition=3\nMainHeight=566\n"
                      "MainWidth=817\n\n[Setting]\nEdit1=\". \"\nEdit2=\"; \"\nEdit3=\"? \"\n"
                      "Edit4=\"\" \"\nEdit5=\"! \"\nEdit6=\"\x81\x42\"\n";
    for (int n = 7; n <= 20; ++n) head += "Edit" + QByteArray::number(n) + "=\"\"\n";
    head += "ID=QM_TEST\nSourceA=13\nSourceB=30\n";
    QCOMPARE(ini.left(head.size()), head);

    // Then the five pane records, each holding what its pane shows.
    const qm::TIniDocument doc(ini.toStdString());
    QByteArray records;
    for (int n = 1; n <= 5; ++n) {
        const std::string section = "Editor" + std::to_string(n);
        const int count = doc.ReadInteger(section, "Data_c", 0);
        QVERIFY(count > 0);
        records += "\n[" + QByteArray::fromStdString(section) +
                   "]\nData_c=" + QByteArray::number(count) + "\n";
        for (int i = 0; i < count; ++i) {
            const std::string key = "Data_d" + std::to_string(i);
            const QByteArray hex = QByteArray::fromStdString(*doc.Read(section, key));
            QVERIFY(i + 1 < count ? hex.size() == 64 : hex.size() <= 64 && hex.size() % 2 == 0);
            QCOMPARE(hex, hex.toUpper());
            records += QByteArray::fromStdString(key) + "=" + hex + "\n";
        }
        const auto prop = DecodeEditorProp(qm::ReadPaneRecord(doc, section, "Data"));
        QVERIFY(prop);
        TEditorProp shown;
        shown.Assign(*window->Editor(n));
        QVERIFY(*prop == shown);
    }
    QCOMPARE(ini.mid(head.size()), records);
    // The panes keep their looks.
    QVERIFY(window->Editor(1)->LineNumbers() && window->Editor(5)->HasRuler());
    QCOMPARE(window->Editor(3)->WrapCells(), 80);
}

void TestSettings::restartRestores_data() {
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<QString>("text");          // typed into delimiter box 8 and the creation id
    QTest::addColumn<QByteArrayList>("stored"); // lines of the file that hold them
    QTest::addColumn<QString>("id");            // the creation id after the restart
    // the window's close box; the blanks of the id are lost, as other readers of the file lose
    // them, and the file is as it always was
    QTest::newRow("close box") << false << QStringLiteral(" X ")
                               << QByteArrayList{"\nEdit8=\" X \"\n", "\nID= X \n"}
                               << QStringLiteral("X");
    // the File menu's command; texts that Shift_JIS lacks come back exactly from their copies,
    // which follow the section's last line
    QTest::newRow("&Exit, characters Shift_JIS lacks")
        << true << QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80\xED\x95\x9C")
        << QByteArrayList{"\nEdit8=\"Zoe ??\"\n", "\nID=Zoe ??\nSourceA=5\nSourceB=-1\n"
                                                  "Edit8_UTF8=\"Zo%C3%AB %F0%9F%98%80%ED%95%9C\"\n"
                                                  "ID_UTF8=\"Zo%C3%AB %F0%9F%98%80%ED%95%9C\"\n"}
        << QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80\xED\x95\x9C");
}

void TestSettings::restartRestores() {
    QFETCH(bool, byExit);
    QFETCH(QString, text);
    QFETCH(QByteArrayList, stored);
    QFETCH(QString, id);
    {
        auto window = Start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dialogs->fonts = {FontA(), FontB(), Font5()};
        window->BitBtn3Click();
        window->BitBtn4Click();
        window->BitBtn7Click();
        window->DelimiterBox(3)->clear();
        window->DelimiterBox(7)->setText(QStringLiteral("x "));
        window->DelimiterBox(16)->setText(QStringLiteral("、"));
        window->DelimiterBox(8)->setText(text);
        Find<QLineEdit>(*window, "EDCreationID")->setText(text);
        Find<QComboBox>(*window, "CBSourceA")->setCurrentIndex(5);
        Find<QComboBox>(*window, "CBSourceB")->setEditText(QStringLiteral("zz-ZZ"));
        window->move(100, 50);
        QTRY_COMPARE(window->NormalLeft(), 100);
        QTRY_COMPARE(window->NormalTop(), 50);
        if (byExit)
            Find<QAction>(*window, "AppExit")->trigger();
        else
            QVERIFY(window->close());
    }
    const QByteArray ini = ReadBytes(IniPath());
    for (const char* line : {"\nEdit3=\"\"\n", "\nEdit16=\"\x81\x41\"\n", "\nSourceA=5\n",
                             "\nSourceB=-1\n", "\nMainXPosition=100\n"})
        QVERIFY2(ini.contains(line), line);
    for (const QByteArray& line : stored) QVERIFY2(ini.contains(line), line.constData());
    QCOMPARE(ini.contains("_UTF8"), stored.join().contains("_UTF8"));

    auto window = Start();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    QCOMPARE(window->Editor(1)->font(), FontA());
    QCOMPARE(window->Editor(3)->font(), FontA());
    QCOMPARE(window->Editor(2)->font(), FontB());
    QCOMPARE(window->Editor(4)->font(), FontB());
    QCOMPARE(window->Editor(5)->font(), Font5());
    // The delimiter boxes come back in their initial font.
    QCOMPARE(window->DelimiterBox(1)->font(), DefaultPaneFont());
    QCOMPARE(window->DelimiterBox(6)->font(), DefaultPaneFont());
    // An emptied box shows its initial text again; the others what was typed.
    QCOMPARE(window->DelimiterBox(3)->text(), QStringLiteral("? "));
    QCOMPARE(window->DelimiterBox(7)->text(), QStringLiteral("x "));
    QCOMPARE(window->DelimiterBox(16)->text(), QStringLiteral("、"));
    QCOMPARE(window->DelimiterBox(1)->text(), QStringLiteral(". "));
    QCOMPARE(window->DelimiterBox(8)->text(), text);
    QCOMPARE(Find<QLineEdit>(*window, "EDCreationID")->text(), id);
    QCOMPARE(Find<QComboBox>(*window, "CBSourceA")->currentIndex(), 5);
    // A typed code is no item, so the box keeps its initial item.
    QCOMPARE(Find<QComboBox>(*window, "CBSourceB")->currentText(), QStringLiteral("JA-01"));
    QCOMPARE(window->pos(), QPoint(100, 50));
    QCOMPARE(window->NormalLeft(), 100);
    QCOMPARE(window->NormalWidth(), 817);
}

void TestSettings::maximizedKeepsTheNormalBounds() {
    {
        auto window = Start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->move(120, 60);
        QTRY_COMPARE(window->NormalLeft(), 120);
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QCOMPARE(window->NormalLeft(), 120);
        QVERIFY(window->close());
    }
    const QByteArray ini = ReadBytes(IniPath());
    QVERIFY(ini.startsWith("[Size]\nMainState=1\nMainYPosition=60\nMainXPosition=120\n"
                           "MainHeight=566\nMainWidth=817\n"));
    auto window = Start();
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(window->NormalLeft(), 120);
    window->show();
    QTRY_VERIFY(window->isMaximized());
    window->showNormal();
    QTRY_COMPARE(window->pos(), QPoint(120, 60));
    QCOMPARE(window->size(), QSize(817, 566));
}

void TestSettings::positionOffEveryScreen_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("moved"); // onto the primary screen, or left where it was stored
    // as after unplugging the monitor on the right of an 800 x 600 screen
    QTest::newRow("right of and below the screen") << 3000 << 1500 << true;
    QTest::newRow("the largest coordinates") << 32767 << -32767 << true;
    QTest::newRow("left of and below the screen") << -32767 << 32767 << true;
    QTest::newRow("title bar above the screen") << 100 << -200 << true;
    // the title bar is still there to be dragged
    QTest::newRow("partly left of the screen") << -300 << 20 << false;
}

void TestSettings::positionOffEveryScreen() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, moved);
    Start().reset();
    QByteArray ini = ReadBytes(IniPath());
    ini.replace("MainYPosition=1\n", "MainYPosition=" + QByteArray::number(top) + "\n");
    ini.replace("MainXPosition=3\n", "MainXPosition=" + QByteArray::number(left) + "\n");
    WriteBytes(IniPath(), ini);
    auto window = Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->pos(), moved ? screen.topLeft() : QPoint(left, top));
    QCOMPARE(window->size(), QSize(817, 566));
    // What is stored at the end is where the window stands.
    QCOMPARE(QPoint(window->NormalLeft(), window->NormalTop()), window->pos());
}

void TestSettings::deletedSection_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("pane");
    QTest::addColumn<bool>("plain");
    // Sentence pane B takes what was just loaded for sentence pane A, its font too.
    QTest::newRow("Editor2") << QByteArray("Editor2") << 2 << false;
    // Sentence pane A takes the holder's initial properties.
    QTest::newRow("Editor1") << QByteArray("Editor1") << 1 << true;
}

void TestSettings::deletedSection() {
    QFETCH(QByteArray, section);
    QFETCH(int, pane);
    QFETCH(bool, plain);
    {
        auto window = Start();
        dialogs->fonts = {FontA()};
        window->BitBtn3Click();
        QVERIFY(window->close());
    }
    WriteBytes(IniPath(), WithoutSection(ReadBytes(IniPath()), section));
    auto window = Start();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    TEditor* p = window->Editor(pane);
    QCOMPARE(p->font(), plain ? DefaultPaneFont() : FontA());
    QCOMPARE(p->LineNumbers(), !plain);
    QCOMPARE(p->ReturnMarks(), !plain);
    QCOMPARE(p->verticalScrollBarPolicy(), plain ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The other sentence pane has its own record.
    QCOMPARE(window->Editor(3 - pane)->font(), pane == 1 ? DefaultPaneFont() : FontA());
    QVERIFY(window->Editor(3 - pane)->LineNumbers());
}

void TestSettings::unreadableRecord() {
    Start().reset();
    QByteArray ini = ReadBytes(IniPath());
    ini.replace("Edit7=\"\"", "Edit7=\"q\"");
    const qsizetype at = ini.indexOf("Data_d0=", ini.indexOf("[Editor3]")) + 8;
    ini[at] = 'F'; // a version byte this program never wrote
    ini[at + 1] = 'F';
    WriteBytes(IniPath(), ini);
    auto window = Start();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].startsWith(QStringLiteral("The display settings of Editor3 in ")),
             qPrintable(dialogs->errors[0]));
    // What came before the record is restored; the pane keeps its looks.
    QCOMPARE(window->DelimiterBox(7)->text(), QStringLiteral("q"));
    QCOMPARE(window->Editor(3)->WrapCells(), 80);
}

void TestSettings::errors_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("folder cannot be made") << 0; // the configuration folder is a file
    QTest::newRow("read-only file") << 1;        // chmod a-w on the settings file
    QTest::newRow("file is a folder") << 2;      // cannot be read, so is not written over
}

void TestSettings::errors() {
    QFETCH(int, kind);
    QByteArray before;
    QString atStart, atClose;
    if (kind == 0) {
        const QString plain = home->path() + QStringLiteral("/plain");
        WriteBytes(plain, "a file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(plain));
        atStart = atClose = plain + QStringLiteral("を作成できません。.");
    } else if (kind == 1) {
        Start().reset();
        before = ReadBytes(IniPath());
        QVERIFY(QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::ReadGroup));
        atClose = IniPath() + QStringLiteral(" に書き込めません.");
    } else {
        QVERIFY(QDir().mkpath(IniPath()));
        atClose = IniPath() + QStringLiteral(" に書き込めません.");
    }
    auto window = Start();
    QCOMPARE(dialogs->errors, atStart.isEmpty() ? QStringList() : QStringList{atStart});
    // The window works all the same.
    window->Editor(3)->SetWholeText(QStringLiteral("One. Two.\n"));
    Find<QPushButton>(*window, "ButtonDivide")->click();
    QVERIFY(window->Editor(1)->WholeText().contains(QStringLiteral("One. \nTwo.")));
    dialogs->errors.clear();
    dialogs->saveAnswers.push_back(SaveAnswer::Discard); // the divided lines are let go
    QVERIFY(window->close());
    QCOMPARE(dialogs->errors, QStringList{atClose});
    if (kind == 1) QCOMPARE(ReadBytes(IniPath()), before);
}

void TestSettings::record_data() {
    QTest::addColumn<int>("at");    // the byte changed, or -1 none
    QTest::addColumn<int>("value"); // its new value; -2 cuts the record there, -3 adds a byte
    QTest::addColumn<bool>("readable");
    QTest::newRow("as written") << -1 << 0 << true;
    QTest::newRow("another version") << 0 << 2 << false;
    QTest::newRow("cut short") << 40 << -2 << false;
    QTest::newRow("empty") << 0 << -2 << false;
    QTest::newRow("a byte more") << 0 << -3 << false;
    QTest::newRow("unknown flag") << 1 << 64 << false;
    QTest::newRow("scroll bar 3") << 2 << 3 << false;
    QTest::newRow("margin of 65280") << 5 << 255 << false;     // the margin's high byte
    QTest::newRow("pixel and point size") << 19 << 0 << false; // a pixel size of 12 as well
    QTest::newRow("weight 0") << 25 << 0 << false;             // both bytes of the weight 0
    QTest::newRow("no family") << 28 << 0 << false;            // the number of families
}

void TestSettings::record() {
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(bool, readable);
    TEditorProp prop;
    prop.font = FontA();
    prop.background = QColor(0, 0, 128);
    prop.text = QColor(255, 255, 0, 200);
    prop.horizontalScrollBar = Qt::ScrollBarAsNeeded;
    prop.verticalScrollBar = Qt::ScrollBarAlwaysOn;
    prop.lineNumbers = prop.returnMarks = prop.ruler = prop.fountain = true;
    prop.leftMargin = 19;
    prop.wrapCells = 80;
    std::string bytes = EncodeEditorProp(prop);
    QCOMPARE(int(bytes[16]), -1); // no pixel size: the point size is set
    if (at == 19) bytes[16] = 12, bytes[17] = bytes[18] = bytes[19] = 0;
    if (at == 25) bytes[24] = 0;
    if (value == -2)
        bytes.resize(std::size_t(at));
    else if (value == -3)
        bytes += '\0';
    else if (at >= 0 && at != 19)
        bytes[std::size_t(at)] = char(value);
    const auto read = DecodeEditorProp(bytes);
    QCOMPARE(bool(read), readable);
    if (readable) QVERIFY(*read == prop);
}

QTEST_MAIN(TestSettings)
#include "tst_Settings.moc"
