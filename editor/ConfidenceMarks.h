// ConfidenceMarks: the aligner's confidence in each line of a sentence pane, as marks.
#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;
class QRectF;
class QTextDocument;

namespace qm::gui {

// How far a proposed pair can be trusted.
enum class ConfidenceClass : std::uint8_t { None, Sure, Check, Doubtful };

// A pair at or above kSureFrom is sure; at or above kCheckFrom (and below kSureFrom) it is
// worth a look; below kCheckFrom it is doubtful.
inline constexpr double kSureFrom = 0.9;
inline constexpr double kCheckFrom = 0.5;

// The class of a confidence in [0, 1].
ConfidenceClass ClassOf(double confidence);

// Draws the mark of a class in box, in colours that colour-blind eyes tell apart (blue, orange,
// vermillion) and in three shapes, so the colour is not the only cue: a sure pair a small
// round dot, one to check a triangle, a doubtful one a large diamond.  None draws nothing.
void PaintConfidenceMark(QPainter& p, const QRectF& box, ConfidenceClass c);

// One mark per line of a document.  The marks follow the lines: a line keeps its mark while
// its text stays as it was, also when lines are inserted or removed before it; a line that
// is edited, or that edits create, has none.  A change that replaces several lines at once
// and spans the whole document (a whole new text, or the undo of one) clears every mark.
class ConfidenceMarks : public QObject {
    Q_OBJECT
public:
    // The marks of document's lines; the object lives as long as the document.
    explicit ConfidenceMarks(QTextDocument* document);

    // Marks line n with the class of confidence[n]; lines past the list get none.  The
    // document must hold the lines the confidences were worked out for.
    void Set(const std::vector<double>& confidence);
    void Clear();

    // The mark of line row (None outside the document or when the line has none).
    ConfidenceClass At(int row) const;
    bool Empty() const { return marks_.empty(); }
    // How many lines carry the class.
    int CountOf(ConfidenceClass c) const;

signals:
    // The marks changed: the pane draws them again.
    void changed();

private:
    struct Mark {
        ConfidenceClass cls = ConfidenceClass::None;
        std::size_t textHash = 0; // of the line's text when it was marked
    };
    void ContentsChange(int from, int removed, int added);
    std::size_t HashOfRow(int row) const;

    QTextDocument* document_;
    std::vector<Mark> marks_; // by line; when not empty, exactly one per block of the document
};

} // namespace qm::gui
