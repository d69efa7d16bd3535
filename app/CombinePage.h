// CombinePage: the Combine page, with the result pane and the format, order and TMX settings.
#pragma once

#include "synth/Combine.h"

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm::gui {

class TEditor;

// The controls of the page keep their names (RecycleButton, BitBtn5, BitBtn6, BitBtn7, RGOrder,
// RGFormat, Panel11 .. Panel13, CBTrim, EditSepaChara, CBSourceA, CBSourceB, EDCreationID,
// Editor5, Label17).  The page reads its controls each time a command runs; the main window
// connects the buttons and hands in the sentence panes' lines.
class TCombinePage : public QWidget {
    Q_OBJECT
public:
    explicit TCombinePage(QWidget* parent = nullptr);

    TEditor* Editor5() const { return editor5_; }
    QLabel* Label17() const { return label17_; }
    QPushButton* RecycleButton() const { return recycleButton_; }
    QPushButton* DeleteMarkersButton() const { return deleteMarkersButton_; } // BitBtn5
    QPushButton* SaveButton() const { return saveButton_; }                   // BitBtn6
    QPushButton* FontButton() const { return fontButton_; }                   // BitBtn7
    QComboBox* SourceABox() const { return sourceA_; }                        // CBSourceA
    QComboBox* SourceBBox() const { return sourceB_; }                        // CBSourceB
    QLineEdit* CreationIdBox() const { return creationId_; }                  // EDCreationID

    // The format, order, trimming, separator and TMX settings as the controls hold them now.
    // The format is Vertical when no item of RGFormat is checked.
    qm::CombineOptions Options() const;
    // Sets the controls to options (stamp, deleteMarkers and tmx.leftOut are not the page's) and
    // shows the chosen format's panel.
    void SetOptions(const qm::CombineOptions& options);
    // The items the language box of side 0 (A) or 1 (B) lists, in order, and a new list of them;
    // the box's text stays what SetOptions or the user gave it.
    std::vector<std::string> LanguageItems(int side) const;
    void SetLanguageItems(int side, const std::vector<std::string>& items);

    // Recycle: replaces Editor5 by the parallel text of the sentence lines a and b in the chosen
    // format, with TMX dates from stamp, and tells in statusNote how many pairs it wrote and how
    // many lines of the longer side were left out.  Nothing happens when no format is checked.
    // The caret keeps its line and column as far as the new text allows; page and focus stay.
    void Recycle(const qm::LineList& a, const qm::LineList& b,
                 const std::function<std::string()>& stamp);
    // Delete Markers: removes the paragraph marker lines of Editor5, as one undo step.
    void DeleteMarkers();
    // Shows the option panel of format index 0-2; any other index changes nothing.
    void RGFormatClick(int index);

signals:
    // A note for the window's status bar.
    void statusNote(const QString& note);

private:
    QWidget* BuildFormatPanels();
    void ReplaceResult(const QString& paneText, bool undoable);

    TEditor* editor5_ = nullptr;
    QLabel* label17_ = nullptr;
    QPushButton* recycleButton_ = nullptr;
    QPushButton* deleteMarkersButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QButtonGroup* rgFormat_ = nullptr;
    QButtonGroup* rgOrder_ = nullptr;
    QCheckBox* cbTrim_ = nullptr;
    QLineEdit* separator_ = nullptr;
    QComboBox* sourceA_ = nullptr;
    QComboBox* sourceB_ = nullptr;
    QLineEdit* creationId_ = nullptr;
    std::array<QFrame*, 3> panels_{}; // Panel11 .. Panel13
};

} // namespace qm::gui
