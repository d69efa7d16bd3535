// PaneDocument: a pane's text document and undo history, whose edits it tells as line changes.
#pragma once

#include "editor/LineChange.h"

#include <QObject>
#include <functional>
#include <vector>

class QTextDocument;

namespace qm::gui {

// The one place where Qt's contentsChange(from, removed, added) becomes a LineChange.  The
// document keeps the length of each of its lines, so it tells an insertion or deletion of whole
// lines (a line break typed at a line's start, lines cut or pasted whole) from an edit within a
// line: the line after whole lines put in or taken out keeps its identity.  A change that spans
// every line, and more than one line, replaces them all.
class PaneDocument : public QObject {
public:
    // A document for the pane, which lays out its text itself: Qt's own layout of the
    // document does nothing.
    explicit PaneDocument(QObject* parent);

    QTextDocument* Text() const { return doc_; }
    // Called once for every edit of the document, after the edit, before any other follower.
    std::function<void(const LineChange&)> OnLinesChanged;

    // The line change Qt's contentsChange(from, removed, added) amounts to, given the line
    // lengths before it (each with its break); lengths becomes those after it.
    static LineChange Translate(const QTextDocument& doc, std::vector<int>& lengths, int from,
                                int removed, int added);

private:
    void ContentsChange(int from, int removed, int added);

    QTextDocument* doc_;
    std::vector<int> lengths_; // of every block, its break (or the end mark) included
};

} // namespace qm::gui
