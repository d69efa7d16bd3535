// TEditorLines: a pane's text seen as a line list (logical lines, CR LF text form).
#include "editor/TEditorLines.h"

#include "editor/LfText.h"
#include "editor/TEditor.h"

namespace qm::gui {

void TEditorLines::Clear() {
    pane_.SetWholeText(QString());
}

int TEditorLines::Count() const {
    const PaneDocument* doc = pane_.document();
    return doc->blockCount() - (doc->blockLength(doc->blockCount() - 1) <= 1 ? 1 : 0);
}

bool TEditorLines::LastLineOpen() const {
    const PaneDocument* doc = pane_.document();
    return Count() > 0 && doc->blockLength(doc->blockCount() - 1) > 1;
}

QString TEditorLines::Strings(int i) const {
    if (i < 0 || i >= Count()) return QString();
    return pane_.document()->blockText(i);
}

void TEditorLines::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    PaneDocument* doc = pane_.document();
    const int start = doc->blockPosition(i);
    PaneCursor c(doc);
    if (i + 1 < doc->blockCount()) {
        c.setPosition(start);
        c.setPosition(doc->blockPosition(i + 1), PaneCursor::KeepAnchor);
    } else if (i > 0) {
        // The open last line: its break goes with it and the line before becomes open.
        c.setPosition(start - 1);
        c.setPosition(start + doc->blockLength(i) - 1, PaneCursor::KeepAnchor);
    } else {
        c.selectAll();
    }
    c.removeSelectedText(); // one step of the undo history
}

void TEditorLines::Add(const QString& s) {
    // Each break of the core's split rule becomes one line break of the pane.
    const QString add = CrLfToLf(s);
    PaneCursor c(pane_.document());
    c.movePosition(PaneCursor::End);
    // One step of the undo history.
    if (LastLineOpen()) {
        c.insertText(QStringLiteral("\n") + add);
    } else {
        c.insertText(add + QStringLiteral("\n"));
    }
}

QString TEditorLines::Text() const {
    return LfToCrLf(pane_.WholeText());
}

void TEditorLines::SetText(const QString& text) {
    pane_.SetWholeText(CrLfToLf(text));
}

} // namespace qm::gui
