// TQuillmesh: building the controls of the Analyze page.
#include "TQuillmesh.h"

#include "FormControls.h"
#include "PaneRow.h"
#include "PaneText.h"
#include "WindowLayout.h"
#include "divide/DelimiterSets.h"
#include "editor/PaneFont.h"
#include "editor/TEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qm::gui {

namespace {

// Offsets that put the pane panels where the resize rule says: Panel4 starts at kRowLeft and
// the handle between the panels is kHandle wide, so the right panel starts at half + 2.
constexpr int kRowLeft = 8;
constexpr int kHandle = 6;
constexpr int kUpperRowHeight = 152;
constexpr int kStripHeight = 24;

// The picture of the paste buttons: the theme's paste icon, or a clipboard drawn here.
QIcon PasteIcon() {
    if (QIcon::hasThemeIcon(QStringLiteral("edit-paste")))
        return QIcon::fromTheme(QStringLiteral("edit-paste"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 60, 20));
    p.setBrush(QColor(190, 140, 70));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1.5, 1.5); // the board
    p.setBrush(Qt::white);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(QRectF(4.5, 4.5, 7, 9)); // the sheet
    p.setPen(QColor(120, 120, 120));
    for (int y : {7, 9, 11}) p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(5.5, 1.5, 5, 3)); // the clip
    return QIcon(pixmap);
}

} // namespace

TEditor* TQuillmesh::NewPane(int number, QFrame* panel) {
    auto* pane = Named(new TEditor(panel), QStringLiteral("Editor%1").arg(number));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    editors_[number] = pane;
    return pane;
}

void TQuillmesh::BuildAnalyzePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(0);
    layout->addWidget(BuildCaptionStrip());

    auto* rows = Named(new QSplitter(Qt::Vertical, page), QStringLiteral("Splitter3"));
    rows->setHandleWidth(3);
    upperRow_ = Named(new PaneRow(rows), QStringLiteral("UpperRow"));
    lowerRow_ = Named(new PaneRow(rows), QStringLiteral("LowerRow"));
    // Panel4 .. Panel7: the sources above, the sentences below, side A on the left.
    const Pane panes[4] = {Pane::SourceA, Pane::SourceB, Pane::SentenceA, Pane::SentenceB};
    for (int i = 0; i < 4; ++i) {
        PaneRow* row = i < 2 ? upperRow_ : lowerRow_;
        auto* panel = Named(new QFrame(row), QStringLiteral("Panel%1").arg(4 + i));
        panels_[4 + i] = panel;
        NewPane(SlotOf(panes[i]).editor, panel);
        row->addWidget(panel);
        row->setStretchFactor(i % 2, i % 2);
    }
    for (PaneRow* row : {upperRow_, lowerRow_}) {
        row->setHandleWidth(kHandle);
        row->setChildrenCollapsible(false);
    }
    rows->setStretchFactor(0, 0);
    rows->setStretchFactor(1, 1);
    rows->setSizes({kUpperRowHeight, 300});
    rows->setChildrenCollapsible(false);

    auto* block = new QHBoxLayout;
    block->setContentsMargins(kRowLeft, 0, 4, 0);
    block->addWidget(rows);
    layout->addLayout(block, 1);
    layout->addWidget(BuildBottomStrip());
}

QWidget* TQuillmesh::BuildCaptionStrip() {
    captionStrip_ = Named(new QWidget, QStringLiteral("CaptionStrip"));
    captionStrip_->setFixedHeight(kStripHeight);
    auto makeSide = [&](int n, const QString& caption, QToolButton*& button, QLabel*& label) {
        button = Named(new QToolButton(captionStrip_), QStringLiteral("SpeedButton%1").arg(n));
        button->setToolTip(QStringLiteral("PasteFromClipBoard"));
        button->setIcon(PasteIcon());
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 1, 22, 22);
        label = Named(new QLabel(caption, captionStrip_), QStringLiteral("Label%1").arg(n + 2));
        QFont f = label->font();
        f.setPixelSize(20);
        label->setFont(f);
        label->adjustSize();
        label->move(0, (kStripHeight - label->height()) / 2);
    };
    makeSide(1, QStringLiteral("Source A (Original, etc)"), speedButton1_, label3_);
    makeSide(2, QStringLiteral("Source B (Translated text,etc)"), speedButton2_, label4_);
    speedButton1_->move(kRowLeft, 1);
    label3_->move(kRowLeft + 28, label3_->y());
    // Label4 stands 20 pixels right of the middle (PageControl1Resize): the strip is wide enough
    // for it to clear Label3 and to show whole.
    constexpr int kGap = 8;
    const int halfNeeded =
        std::max(label3_->x() + label3_->width() - 20, 20 + label4_->width()) + kGap;
    captionStrip_->setMinimumWidth(2 * halfNeeded);
    return captionStrip_;
}

QToolButton* TQuillmesh::DelimiterSetButton(Side side, QWidget* parent) {
    const QString letter = side == Side::A ? QStringLiteral("A") : QStringLiteral("B");
    auto* button = Named(new QToolButton(parent), QStringLiteral("DelimiterSet") + letter);
    button->setText(QStringLiteral("Lang"));
    button->setToolTip(
        QStringLiteral("Fill the delimiter boxes of side %1 with a language's").arg(letter));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::NoFocus);
    auto* menu = new QMenu(button);
    for (const qm::DelimiterSetInfo& info : qm::AllDelimiterSets()) {
        const QString name = QString::fromUtf8(info.name.data(), qsizetype(info.name.size()));
        QAction* action =
            menu->addAction(QString::fromUtf8(info.label.data(), qsizetype(info.label.size())));
        action->setObjectName(QStringLiteral("DelimiterSet%1_%2").arg(letter, name));
        const qm::DelimiterSet set = info.set;
        connect(action, &QAction::triggered, this,
                [this, side, set] { FillDelimiters(side, set); });
    }
    button->setMenu(menu);
    return button;
}

void TQuillmesh::FillDelimiters(Side side, qm::DelimiterSet set) {
    // The sets are UTF-8; the boxes hold what the user could have typed.
    const std::array<std::string_view, 10> values = qm::DelimiterSetUtf8(set);
    for (int i = 0; i < kDelimiterBoxes; ++i) {
        const std::string_view v = values[std::size_t(i)];
        edits_[DelimiterBoxNumber(side, i)]->setText(
            QString::fromUtf8(v.data(), qsizetype(v.size())));
    }
}

QWidget* TQuillmesh::BuildBottomStrip() {
    auto* strip = Named(new QWidget, QStringLiteral("BottomStrip"));
    auto* outer = new QVBoxLayout(strip);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    readOutStrip_ = Named(new QWidget(strip), QStringLiteral("ReadOutStrip"));
    readOutStrip_->setFixedHeight(16);
    label15_ = Named(new QLabel(QStringLiteral("[1:1]"), readOutStrip_), QStringLiteral("Label15"));
    label16_ = Named(new QLabel(QStringLiteral("[1:1]"), readOutStrip_), QStringLiteral("Label16"));
    for (QLabel* l : {label15_, label16_}) l->setFixedSize(120, 16);
    label15_->move(kRowLeft, 0);
    outer->addWidget(readOutStrip_);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(kRowLeft, 0, 4, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    const QFont paneFont = DefaultPaneFont();
    // A side's delimiter boxes, in list order: five in the first row of the grid, five in the
    // second, under their caption the menu that fills them with a language's delimiters; side
    // A starts with the Western ones, side B with the Japanese.
    auto addBoxes = [&](int column, Side side) {
        auto* caption = new QLabel(QStringLiteral("Delimiter:"), strip);
        grid->addWidget(caption, 0, column);
        // The button is no wider than the caption, so the strip needs no more room than before.
        QToolButton* languages = DelimiterSetButton(side, strip);
        languages->setMaximumWidth(caption->sizeHint().width());
        grid->addWidget(languages, 1, column);
        for (int i = 0; i < kDelimiterBoxes; ++i) {
            const int n = DelimiterBoxNumber(side, i);
            auto* box = Named(new QLineEdit(strip), QStringLiteral("Edit%1").arg(n));
            box->setFixedWidth(26);
            box->setFont(paneFont);
            edits_[n] = box;
            grid->addWidget(box, i / 5, column + 1 + i % 5);
        }
        FillDelimiters(side,
                       side == Side::A ? qm::DelimiterSet::Western : qm::DelimiterSet::Japanese);
    };
    addBoxes(0, Side::A);

    buttonDivide_ = Button(QStringLiteral("ButtonDivide"), QStringLiteral("&DIVIDING"),
                           QStringLiteral("Start Dividing Documents"), strip);
    buttonDivide_->setMinimumHeight(40);
    grid->addWidget(buttonDivide_, 0, 6, 2, 1);

    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    cbSync_ = Named(new QCheckBox(QStringLiteral("Synclonize"), strip), QStringLiteral("CBSync"));
    cbGoTop_ =
        Named(new QCheckBox(QStringLiteral("Move to top"), strip), QStringLiteral("CBGOTop"));
    cbPara_ =
        Named(new QCheckBox(QStringLiteral("Paragraph Marker"), strip), QStringLiteral("CBPara"));
    for (QCheckBox* box : {cbSync_, cbGoTop_, cbPara_}) {
        box->setChecked(true);
        checks->addWidget(box);
    }
    grid->addLayout(checks, 0, 7, 2, 1);

    addBoxes(8, Side::B);

    fontA_ = Button(QStringLiteral("BitBtn3"), QStringLiteral("&Font A"),
                    QStringLiteral("Change the Font of LeftSide"), strip);
    // Alt+F is the File menu's, as everywhere; the button answers Alt+Shift+F instead, so the
    // two do not share a key (Qt would only cycle between them).
    fontA_->setShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F));
    grid->addWidget(fontA_, 0, 14);
    fontB_ = Button(QStringLiteral("BitBtn4"), QStringLiteral("F&ont B"),
                    QStringLiteral("Change the Font of RightSide"), strip);
    grid->addWidget(fontB_, 1, 14);
    goLeft_ = Button(QStringLiteral("GoLeft"), QStringLiteral("Left(Alt+Left)"),
                     QStringLiteral("Move To Left"), strip);
    goRight_ = Button(QStringLiteral("GoRight"), QStringLiteral("Right(Alt+Right)"),
                      QStringLiteral("Move To Right"), strip);
    grid->addWidget(goLeft_, 0, 15);
    grid->addWidget(goRight_, 1, 15);
    grid->setColumnStretch(16, 1);
    outer->addLayout(grid);

    return strip;
}

} // namespace qm::gui
