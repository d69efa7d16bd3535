// Screenshot: shows the window with an English and a Japanese text divided and saves a picture.
// Usage: quillmesh-screenshot OUTPUT.png
#include "TEditor.h"
#include "TQuillmesh.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmesh-screenshot OUTPUT.png\n");
        return 1;
    }
    qm::gui::TQuillmesh window;
    window.show();
    window.Editor(3)->SetWholeText(QStringLiteral(
        "The Old Pond\n"
        "An old silent pond. A frog jumps into the pond; splash! Silence again.\n"
        "Basho wrote this poem in 1686. It is perhaps the best known haiku in Japan. "
        "Many translators have tried to carry its sound into English. Did they succeed? "
        "Nobody can say for sure.\n"));
    window.Editor(4)->SetWholeText(QString::fromUtf8(
        "古池\n"
        "古池や蛙飛び込む水の音。静けさが戻る。\n"
        "芭蕉はこの句を一六八六年に詠んだ。日本で最もよく知られた俳句であろう。"
        "多くの翻訳者がその響きを英語に移そうと試みた。成功したのだろうか。"
        "確かなことは誰にも言えない。\n"));
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    window.Editor(1)->setFocus();
    window.Editor(1)->SetRow(3);
    window.Editor(2)->SetRow(3);
    QTest::qWait(300);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) return 2;
    if (argc > 2 && QString::fromLatin1(argv[2]) == QStringLiteral("--stay")) return app.exec();
    return 0;
}
