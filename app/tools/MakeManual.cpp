// MakeManual: builds the PDF manual from its Markdown text with Qt's own text layout.
//   quillmesh-makemanual manual.md Manual.pdf
// Pictures named in the text are read beside it and shrunk to the page width.  Runs without a
// display (the offscreen platform unless another is asked for).
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <cstdio>

namespace {

// An A4 page and its margins in the document's units, pixels at 96 dpi.
constexpr double kA4Width = 794;
constexpr double kA4Height = 1123;
constexpr double kMargin = 76;
// Widest picture on the page: the width between the margins.
constexpr double kPictureWidth = kA4Width - 2 * kMargin;

QFont BodyFont() {
    QFont font;
    // Latin text in DejaVu Sans, Japanese in Noto Sans CJK JP (Debian's fonts-noto-cjk).
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(10);
    return font;
}

// Loads every picture of doc from folder and gives it a size that fits the page.  False, with
// a message, when a picture cannot be read.
bool PlacePictures(QTextDocument& doc, const QString& folder) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid()) continue;
            const QImage image(folder + QLatin1Char('/') + format.name());
            if (image.isNull()) {
                std::fprintf(stderr, "quillmesh-makemanual: cannot read the picture %s\n",
                             qPrintable(format.name()));
                return false;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            const double width = qMin<double>(image.width(), kPictureWidth);
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

// Gives every table thin collapsed borders and a little room inside its cells.
void PadTables(QTextDocument& doc) {
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setCellPadding(3);
        format.setBorderCollapse(true);
        format.setBorder(0.5);
        table->setFormat(format);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: quillmesh-makemanual MANUAL.md OUT.pdf\n", stderr);
        return 1;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quillmesh-makemanual: cannot read %s\n", argv[1]);
        return 2;
    }
    QTextDocument doc;
    doc.setDefaultFont(BodyFont());
    doc.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
    if (!PlacePictures(doc, QFileInfo(source).absolutePath())) return 2;
    PadTables(doc);
    // Laid out on A4 pages at 96 dpi with 20 mm margins; printing scales them to the PDF.
    doc.setPageSize(QSizeF(kA4Width, kA4Height));
    QTextFrameFormat page = doc.rootFrame()->frameFormat();
    page.setMargin(kMargin);
    doc.rootFrame()->setFrameFormat(page);

    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter writer(out);
        writer.setTitle(QStringLiteral("Quillmesh Manual"));
        writer.setCreator(QStringLiteral("quillmesh-makemanual"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        doc.print(&writer);
    }
    if (QFileInfo(out).size() == 0) {
        std::fprintf(stderr, "quillmesh-makemanual: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
