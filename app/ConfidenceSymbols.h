// ConfidenceSymbols: how a sentence pane shows the aligner's confidence in each line's pair.
#pragma once

#include "align/Confidence.h"
#include "editor/MarkerSymbol.h"

#include <vector>

namespace qm::gui {

class TEditor;

// The confidence classes as the pane's line markers, in colours that colour-blind eyes tell
// apart and in three shapes: a sure pair a blue dot, one to check an orange triangle, a
// doubtful one a vermillion diamond.
class ConfidenceSymbols {
public:
    // The marker table a sentence pane is given: symbol n is that of the class SymbolOf gives n.
    static std::vector<MarkerSymbol> Table();
    // The pane's symbol of a class (-1 for None), and back.
    static int SymbolOf(ConfidenceClass c);
    static ConfidenceClass ClassOfSymbol(int symbol);

    // Marks line n of pane as an auto row of confidence[n] (ReviewMarks); lines past the list
    // get none.  The pane must hold the lines the confidences were worked out for.
    static void Show(TEditor& pane, const std::vector<double>& confidence);
    // The class of the review mark (ReviewMarks) of pane's line row: None when it has none or
    // the row is confirmed or edited.
    static ConfidenceClass At(const TEditor& pane, int row);
};

} // namespace qm::gui
