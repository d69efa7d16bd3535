// ConfidenceSymbols: how a sentence pane shows the aligner's confidence in each line's pair.
#include "ConfidenceSymbols.h"

#include "ReviewMarks.h"
#include "editor/TEditor.h"

namespace qm::gui {

std::vector<MarkerSymbol> ConfidenceSymbols::Table() {
    // Okabe and Ito's palette for colour-blind readers; in the order of SymbolOf.
    return {{MarkerShape::Dot, QColor(0, 114, 178)},
            {MarkerShape::Triangle, QColor(230, 159, 0)},
            {MarkerShape::Diamond, QColor(213, 94, 0)}};
}

int ConfidenceSymbols::SymbolOf(ConfidenceClass c) {
    return c == ConfidenceClass::None ? -1 : int(c) - int(ConfidenceClass::Sure);
}

ConfidenceClass ConfidenceSymbols::ClassOfSymbol(int symbol) {
    if (symbol < 0 || symbol > 2) return ConfidenceClass::None;
    return ConfidenceClass(symbol + int(ConfidenceClass::Sure));
}

void ConfidenceSymbols::Show(TEditor& pane, const std::vector<double>& confidence) {
    pane.ClearLineMarkers();
    for (std::size_t row = 0; row < confidence.size(); ++row)
        pane.SetLineMarker(int(row), ReviewMarks::MarkOf({qm::RowStatus::Auto, confidence[row]}));
}

ConfidenceClass ConfidenceSymbols::At(const TEditor& pane, int row) {
    return ClassOfSymbol(ReviewMarks::SymbolOf(pane.LineMarker(row)));
}

} // namespace qm::gui
