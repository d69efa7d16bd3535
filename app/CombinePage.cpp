// CombinePage: the Combine page, with the result pane and the format, order and TMX settings.
#include "CombinePage.h"

#include "FormControls.h"
#include "PaneText.h"
#include "editor/TEditor.h"
#include "synth/TmxWriter.h"
#include "textio/LineList.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <algorithm>

namespace qm::gui {

namespace {

// «Recycle: 702 pairs; 3 lines of A had no partner and were left out», the second part only
// when lines were left out.
QString RecycleNote(const qm::PairTally& tally) {
    // One pair with leftOutB = 1 gives «Recycle: 1 pair; 1 line of B had no partner and was left
    // out»: noun and verb each follow their own count.
    QString note = QStringLiteral("Recycle: %1 %2")
                       .arg(tally.pairs)
                       .arg(tally.pairs == 1 ? QStringLiteral("pair") : QStringLiteral("pairs"));
    const std::size_t leftOut = std::max(tally.leftOutA, tally.leftOutB);
    if (leftOut == 0) return note;
    const bool one = leftOut == 1;
    return note + QStringLiteral("; %1 %2 of %3 had no partner and %4 left out")
                      .arg(leftOut)
                      .arg(one ? QStringLiteral("line") : QStringLiteral("lines"))
                      .arg(tally.leftOutA > 0 ? QStringLiteral("A") : QStringLiteral("B"))
                      .arg(one ? QStringLiteral("was") : QStringLiteral("were"));
}

} // namespace

// Lays the page out as a grid: the settings in row 0, the result pane in row 1 and its label in
// row 2. Column 5 holds no control and takes the spare width, so the settings stay packed to the
// left, while the pane and the label span all six columns. Row 1 takes the spare height.
TCombinePage::TCombinePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 2);
    grid->setSpacing(4);

    auto* buttons = new QVBoxLayout;
    recycleButton_ = Button(QStringLiteral("RecycleButton"), QStringLiteral("Recycle!"),
                            QStringLiteral("Start Synthesis"), this);
    buttons->addWidget(recycleButton_);
    deleteMarkersButton_ = Button(QStringLiteral("BitBtn5"), QStringLiteral("Delete Markers"),
                                  QStringLiteral("Delete Marker lines"), this);
    saveButton_ = Button(QStringLiteral("BitBtn6"), QStringLiteral("Save as Text"),
                         QStringLiteral("Save as Text"), this);
    buttons->addWidget(deleteMarkersButton_);
    buttons->addWidget(saveButton_);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 0);

    // The order of the captions matters: Options() and SetOptions() take id 1 for B -> A and id 0
    // for A -> B.
    grid->addWidget(RadioGroup(QStringLiteral("RGOrder"), QStringLiteral("Order"),
                               {QStringLiteral("A -> B"), QStringLiteral("B -> A")}, rgOrder_,
                               this),
                    0, 1);
    // The ids 0 to 2 serve both as the value cast to ResultFormat in Options() and as the index
    // into panels_, so captions, enumeration and panels must keep the same order.
    grid->addWidget(RadioGroup(QStringLiteral("RGFormat"), QStringLiteral("Format"),
                               {QStringLiteral("Vertical (ex. PDIC)"), QStringLiteral("Horizontal"),
                                QStringLiteral("TMX")},
                               rgFormat_, this),
                    0, 2);
    // The returned widget has no parent yet; adding it to the grid makes it a child of this page,
    // which then owns it.
    grid->addWidget(BuildFormatPanels(), 0, 3);

    auto* right = new QVBoxLayout;
    cbTrim_ = Named(new QCheckBox(QStringLiteral("Trim Top and Tail Spaces"), this),
                    QStringLiteral("CBTrim"));
    cbTrim_->setToolTip(QStringLiteral("Trim Spaces"));
    cbTrim_->setChecked(true);
    right->addWidget(cbTrim_);
    fontButton_ = Button(QStringLiteral("BitBtn7"), QStringLiteral("Fo&nt"), QString(), this);
    right->addWidget(fontButton_);
    right->addStretch();
    grid->addLayout(right, 0, 4);
    grid->setColumnStretch(5, 1);

    auto* panel = new QFrame(this);
    editor5_ = Named(new TEditor(panel), QStringLiteral("Editor5"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(editor5_);
    grid->addWidget(panel, 1, 0, 1, 6);
    grid->setRowStretch(1, 1);
    label17_ = Named(new QLabel(QStringLiteral("[1:1]"), this), QStringLiteral("Label17"));
    grid->addWidget(label17_, 2, 0, 1, 6);

    // idClicked comes from the user's clicks only, not from setChecked(), which is why
    // SetOptions() calls RGFormatClick itself.
    connect(rgFormat_, &QButtonGroup::idClicked, this, &TCombinePage::RGFormatClick);
}

QWidget* TCombinePage::BuildFormatPanels() {
    // The three option panels share one place; only the chosen format's panel is shown.
    auto* place = Named(new QWidget, QStringLiteral("FormatPanels"));
    auto* stack = new QGridLayout(place);
    stack->setContentsMargins(0, 0, 0, 0);
    // The names run from Panel11 for i = 0 to Panel13 for i = 2. All three go into cell (0, 0),
    // and the first starts visible.
    for (int i = 0; i < 3; ++i) {
        auto* panel = Named(new QFrame(place), QStringLiteral("Panel%1").arg(11 + i));
        panel->setFrameShape(QFrame::StyledPanel);
        panels_[std::size_t(i)] = panel;
        stack->addWidget(panel, 0, 0);
        panel->setVisible(i == 0);
    }
    auto* v = new QGridLayout(panels_[0]);
    v->addWidget(BoldLabel(QStringLiteral("Vertical:"), panels_[0]), 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Text A Line1\nText B Line2\n:"), panels_[0]), 1, 0);

    auto* h = new QGridLayout(panels_[1]);
    h->addWidget(BoldLabel(QStringLiteral("Horizontal:"), panels_[1]), 0, 0, 1, 2);
    h->addWidget(new QLabel(QStringLiteral("Text A Line1 /// Text B Line2\n:"), panels_[1]), 1, 0,
                 1, 2);
    h->addWidget(new QLabel(QStringLiteral("Separating Character"), panels_[1]), 2, 0);
    separator_ =
        Named(new QLineEdit(QStringLiteral(" /// "), panels_[1]), QStringLiteral("EditSepaChara"));
    h->addWidget(separator_, 2, 1);

    auto* t = new QGridLayout(panels_[2]);
    t->addWidget(BoldLabel(QStringLiteral("TMX"), panels_[2]), 0, 0);
    t->addWidget(new QLabel(QStringLiteral("(Translation Memory eXchagnge):"), panels_[2]), 0, 1, 1,
                 3);
    QStringList codes;
    for (const char* code : qm::kTmxLanguageCodes) codes << QString::fromLatin1(code);
    // Puts a caption in the given column and its box in the next, so the calls with 0 and 2 fill
    // columns 0 to 3 of one row. The box is editable: its text may be a code that the list lacks,
    // and readers must use currentText(), not the index.
    auto addCombo = [&](const QString& name, const QString& caption, int item, int column) {
        t->addWidget(new QLabel(caption, panels_[2]), 1, column);
        auto* combo = Named(new QComboBox(panels_[2]), name);
        combo->setEditable(true);
        combo->addItems(codes);
        combo->setCurrentIndex(item);
        t->addWidget(combo, 1, column + 1);
        return combo;
    };
    sourceA_ = addCombo(QStringLiteral("CBSourceA"), QStringLiteral("Source A:"),
                        qm::kDefaultSourceAItem, 0);
    sourceB_ = addCombo(QStringLiteral("CBSourceB"), QStringLiteral("Source B:"),
                        qm::kDefaultSourceBItem, 2);
    t->addWidget(new QLabel(QStringLiteral("ID:"), panels_[2]), 2, 0);
    creationId_ =
        Named(new QLineEdit(QStringLiteral("QM_TEST"), panels_[2]), QStringLiteral("EDCreationID"));
    t->addWidget(creationId_, 2, 1, 1, 3);
    return place;
}

qm::CombineOptions TCombinePage::Options() const {
    qm::CombineOptions o;
    // checkedId() is -1 when no button is checked; the format then keeps the default of
    // CombineOptions, and the order below counts as A -> B.
    const int format = rgFormat_->checkedId();
    if (format >= 0 && format <= 2) o.format = static_cast<qm::ResultFormat>(format);
    o.pairs.bToA = rgOrder_->checkedId() == 1;
    o.pairs.trim = cbTrim_->isChecked();
    o.separator = ToCore(separator_->text());
    o.tmx.langA = ToCore(sourceA_->currentText());
    o.tmx.langB = ToCore(sourceB_->currentText());
    o.tmx.creationId = ToCore(creationId_->text());
    return o;
}

void TCombinePage::SetOptions(const qm::CombineOptions& o) {
    const int format = int(o.format);
    // button() returns null for an id the group does not have; the checked button then stays as it
    // was.
    if (QAbstractButton* button = rgFormat_->button(format)) button->setChecked(true);
    // Checking a button by code emits no idClicked, so without this call the panel of the former
    // format would stay on show.
    RGFormatClick(format);
    if (QAbstractButton* button = rgOrder_->button(o.pairs.bToA ? 1 : 0)) button->setChecked(true);
    cbTrim_->setChecked(o.pairs.trim);
    separator_->setText(FromCore(o.separator));
    // As the box is editable, this sets the text even when no item matches it.
    sourceA_->setCurrentText(FromCore(o.tmx.langA));
    sourceB_->setCurrentText(FromCore(o.tmx.langB));
    creationId_->setText(FromCore(o.tmx.creationId));
}

std::vector<std::string> TCombinePage::LanguageItems(int side) const {
    const QComboBox* box = side == 0 ? sourceA_ : sourceB_;
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(ToCore(box->itemText(i)));
    return items;
}

// clear() also empties the edit field, and the first item added to an empty box becomes the
// current one. The text is therefore saved before and put back last; otherwise a new list would
// change the language that Options() reads.
void TCombinePage::SetLanguageItems(int side, const std::vector<std::string>& items) {
    QComboBox* box = side == 0 ? sourceA_ : sourceB_;
    const QString text = box->currentText();
    box->clear();
    for (const std::string& item : items) box->addItem(FromCore(item));
    box->setCurrentText(text);
}

// Recycle() takes the way that is filled in steps, DeleteMarkers() the one that can be undone.
// Both keep the caret's place, which has to be read before the text is replaced.
void TCombinePage::ReplaceResult(const QString& paneText, bool undoable) {
    // An earlier result may still be filling in steps; it is completed before the caret is read
    // and the text replaced.
    editor5_->CompleteFill();
    const int row = editor5_->Row(), col = editor5_->Col();
    if (!undoable) {
        // A result of many thousand lines is shown at once and completed in steps.
        editor5_->SetWholeTextInSteps(paneText, row, col);
        return;
    }
    editor5_->SetWholeText(paneText, true);
    editor5_->SetRow(row);
    editor5_->SetCol(col);
}

void TCombinePage::Recycle(const qm::LineList& a, const qm::LineList& b,
                           const std::function<std::string()>& stamp) {
    // Options() would fall back to its default format with no button checked, so the case has to
    // be caught here for the command to do nothing.
    const int format = rgFormat_->checkedId();
    if (format < 0 || format > 2) return;
    qm::CombineOptions options = Options();
    // The stamp is not a setting of the page, so Options() leaves it unset and the caller's
    // function is added here.
    options.stamp = stamp;
    std::size_t controlsLeftOut = 0;
    // The options now point to a local variable; they must not be kept beyond this call.
    options.tmx.leftOut = &controlsLeftOut;
    qm::LineList result;
    qm::Combine(a, b, options, result);
    ReplaceResult(PaneTextOf(result), false);
    // The tally is worked out from the same lines and options as the text, so that order and
    // trimming agree between the note and the result.
    QString note = RecycleNote(qm::CombinedPairs(a, b, options));
    if (controlsLeftOut > 0)
        note +=
            QStringLiteral("; ") + QString::fromStdString(qm::LeftOutControlText(controlsLeftOut));
    emit statusNote(note);
}

// Works on a copy of the pane's lines and writes it back only if the count fell. With no marker
// lines the pane is left untouched and gains no empty undo step.
void TCombinePage::DeleteMarkers() {
    qm::LineList lines = PaneLines(editor5_->WholeText());
    const std::size_t before = lines.Count();
    qm::DeleteMarkerLines(lines);
    if (lines.Count() != before) ReplaceResult(PaneTextOf(lines), true);
}

// Index 1 shows panels_[1] and hides the other two. The check comes first because an index such as
// -1 would otherwise hide all three.
void TCombinePage::RGFormatClick(int index) {
    if (index < 0 || index > 2) return;
    for (int i = 0; i < 3; ++i) panels_[std::size_t(i)]->setVisible(i == index);
}

} // namespace qm::gui
