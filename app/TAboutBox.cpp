// TAboutBox: the About box with the product name, version, the author's links and memory figures.
#include "TAboutBox.h"

#include "HelpLinks.h"
#include "QuillmeshVersion.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace qm::gui {

namespace {

// The tag of the mail link: a click puts "MailTo:" in front of its text.
constexpr int kMailTag = 2;

QFont FontOf(const char* family, int pixels) {
    QFont font;
    // The families of the original design first; Debian's look-alikes stand in for them.
    font.setFamilies({QString::fromLatin1(family), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK JP")});
    // Pixels, not points, because the labels have fixed pixel rectangles that the text has to fit.
    font.setPixelSize(pixels);
    return font;
}

// Works on a copy of the label's palette, so the roles other than the text colour stay as they
// were.
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

MemoryFigures FormatMemoryFigures(const MemoryStatus& status, const QLocale& locale) {
    // Digits are grouped by threes even where the locale would leave them plain (the C locale).
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Whole kilobytes, the remainder dropped: 2097152 bytes read "2,048 KB" where the locale
    // groups with a comma.
    auto kb = [&grouped](std::uint64_t bytes) {
        return grouped.toString(qulonglong(bytes / 1024)) + QStringLiteral(" KB");
    };
    // Both figures are cut to kilobytes before the subtraction, so the numbers shown add up. With
    // 4096 bytes in total and 1535 free, the box shows 1 KB free and 3 KB used; subtracting the
    // bytes first would give 2 KB used.
    const std::uint64_t total = status.totalPhysical / 1024;
    const std::uint64_t free = status.availablePhysical / 1024;
    // The values are unsigned, so a plain subtraction would wrap round to a huge figure when free
    // exceeds total.
    const std::uint64_t used = free < total ? total - free : 0;
    // used is already in kilobytes, and kb() divides by 1024, hence the multiplication.
    return {kb(status.totalPhysical),
            kb(status.availablePhysical) + QStringLiteral(" (") + kb(used * 1024) +
                QStringLiteral(" used)"),
            kb(status.availablePaging)};
}

TAboutBox::TAboutBox(MemorySource memory, LinkOpener openLink, QWidget* parent)
    : QDialog(parent), memory_(std::move(memory)), openLink_(std::move(openLink)) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    // Set before the labels are built, since some of them take the box's own font().
    setFont(FontOf("MS PGothic", 12));
    // Every child below is placed by fixed coordinates and no layout moves it, so the size is
    // fixed too.
    setFixedSize(453, 284);
    setModal(false);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Panel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(8, 8, 437, 231);
    BuildCaptions(bevel);
    BuildMemoryRows(bevel);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setGeometry(185, 248, 83, 28);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    // Comes last because it writes to the value labels that BuildMemoryRows creates.
    FormCreate();
}

// The label belongs to parent, which deletes it, so callers keep a pointer only where they need
// the label later.
QLabel* TAboutBox::NewLabel(QWidget* parent, const char* name, const QString& text,
                            const QFont& font, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

void TAboutBox::BuildCaptions(QFrame* bevel) {
    SetTextColour(NewLabel(bevel, "ProductName", QStringLiteral("Quillmesh"),
                           FontOf("Trebuchet MS", 29), QRect(16, 8, 300, 40)),
                  QColor(0, 0, 128));
    // The two literals are joined at compile time, so QM_VERSION must be a string literal.
    NewLabel(bevel, "Version", QStringLiteral("Ver. " QM_VERSION), FontOf("Verdana", 16),
             QRect(20, 50, 200, 22));

    auto* image = new QLabel(bevel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(360, 12, 57, 41);
    // Stretches the picture to the label's 57 by 41 pixels, whatever its own size.
    image->setScaledContents(true);
    image->setPixmap(QPixmap(QStringLiteral(":/icons/quillmesh-32.png")));

    label11_ = NewLabel(bevel, "Label11", QString::fromLatin1(AuthorMailAddress),
                        FontOf("Arial", 12), QRect(20, 88, 190, 18));
    // Label10Click reads this property back. The page link has none, which reads as 0, so its text
    // is opened without the prefix.
    label11_->setProperty("tag", kMailTag);
    NewLabel(bevel, "Label2", QStringLiteral("(Japanese/English)"), font(),
             QRect(214, 88, 150, 18));
    NewLabel(bevel, "Label1", QStringLiteral("Author's Homepage"), FontOf("Arial", 12),
             QRect(20, 114, 120, 18));
    label10_ = NewLabel(bevel, "Label10", QString::fromLatin1(AuthorPageAddress),
                        FontOf("Arial", 12), QRect(144, 114, 280, 18));
    // These labels hold plain text, so the event filter supplies their hover and click. It looks
    // at both pointers, and both are set by now.
    for (QLabel* link : {label10_, label11_}) {
        SetTextColour(link, Qt::blue);
        link->installEventFilter(this);
    }
}

void TAboutBox::BuildMemoryRows(QFrame* bevel) {
    auto* inner = new QFrame(bevel);
    inner->setObjectName(QStringLiteral("Panel2"));
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setGeometry(12, 146, 413, 76);
    const QFont caption = FontOf("Arial", 12);
    NewLabel(inner, "Label7", QStringLiteral("Physical memory"), caption, QRect(10, 6, 170, 18));
    NewLabel(inner, "Label9", QStringLiteral("Unoccupied memory"), caption, QRect(10, 28, 170, 18));
    NewLabel(inner, "Label13", QStringLiteral("Unoccupied paging memory"), caption,
             QRect(10, 50, 170, 18));
    // The value labels start empty; ShowMemoryStatus fills them.
    label14_ = NewLabel(inner, "Label14", QString(), font(), QRect(184, 6, 222, 18));
    label15_ = NewLabel(inner, "Label15", QString(), font(), QRect(184, 28, 222, 18));
    label16_ = NewLabel(inner, "Label16", QString(), font(), QRect(184, 50, 222, 18));
}

void TAboutBox::FormCreate() {
    ShowMemoryStatus();
}

void TAboutBox::ShowMemoryStatus() {
    // Without a memory source the rows show the figures of a default MemoryStatus.
    const MemoryFigures figures = FormatMemoryFigures(memory_ ? memory_() : MemoryStatus{});
    label14_->setText(figures.physical);
    label15_->setText(figures.unoccupied);
    label16_->setText(figures.paging);
}

void TAboutBox::ShowAbout() {
    show();
    raise();
    activateWindow();
}

void TAboutBox::OKButtonClick() {
    // Hiding keeps the box, with its figures and position, for the next ShowAbout.
    hide();
}

// Serves both links. The label's text is itself the target, so changing the caption changes what
// is opened.
void TAboutBox::Label10Click(QLabel* link) {
    QString target = link->text();
    if (link->property("tag").toInt() == kMailTag) target.prepend(QStringLiteral("MailTo:"));
    // Set on the label, not the whole application, so only the link shows the wait cursor.
    link->setCursor(Qt::WaitCursor);
    // The arrow comes back however the opening ends.
    struct ArrowAfter {
        QLabel* link;
        ~ArrowAfter() { link->setCursor(Qt::ArrowCursor); }
    } arrowAfter{link};
    if (openLink_) openLink_(QUrl(target));
}

void TAboutBox::LinkEntered(QLabel* link) {
    link->setCursor(Qt::PointingHandCursor);
    SetTextColour(link, Qt::cyan);
}

void TAboutBox::LinkLeft(QLabel* link) {
    link->setCursor(Qt::ArrowCursor);
    SetTextColour(link, Qt::blue);
}

// Turns the labels' events into the link handlers, then passes each event to the base class, so
// handling a link does not consume it.
bool TAboutBox::eventFilter(QObject* watched, QEvent* e) {
    for (QLabel* link : {label10_, label11_}) {
        if (watched != link) continue;
        if (e->type() == QEvent::Enter) LinkEntered(link);
        if (e->type() == QEvent::Leave) LinkLeft(link);
        if (e->type() == QEvent::MouseButtonRelease) Label10Click(link);
    }
    return QDialog::eventFilter(watched, e);
}

void TAboutBox::showEvent(QShowEvent* e) {
    // The box opens in the middle of the screen the first time; later it keeps its place.
    if (!centred_) {
        // Marked even when there is no screen to centre on, so a later show never moves the box.
        centred_ = true;
        // Subtracting the box's own middle gives its top left corner: on a free area of 1920 by
        // 1080 at the origin, (959, 539) - (226, 141) = (733, 398).
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

} // namespace qm::gui
