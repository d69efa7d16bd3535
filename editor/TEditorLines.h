// TEditorLines: a pane's text seen as a line list (logical lines, CR LF text form).
#pragma once

#include <QString>

namespace qm::gui {

class TEditor;

// The document holds exactly the list's text form with LF breaks: a closed last line leaves an
// empty final block behind its break, an open one does not.  So Count() is the number of
// blocks, less that final empty block; an empty document holds no lines.
class TEditorLines {
public:
    explicit TEditorLines(TEditor& pane) : pane_(pane) {}

    void Clear();
    int Count() const;
    QString Strings(int i) const;
    // Removes line i; later lines move up.  Out-of-range indices are ignored.
    void Delete(int i);
    // Appends one line per CR LF separated segment of s, after the rules of the line list.
    void Add(const QString& s);
    // The lines joined, each followed by CR LF except an open last line.
    QString Text() const;
    // Replaces all lines by text split at CR LF, CR or LF.
    void SetText(const QString& text);
    bool LastLineOpen() const;

private:
    TEditor& pane_;
};

} // namespace qm::gui
