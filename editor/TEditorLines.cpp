// TEditorLines: a pane's text seen as a line list (logical lines, CR LF text form).
#include "editor/TEditorLines.h"

#include "editor/LfText.h"
#include "editor/TEditor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qm::gui {

void TEditorLines::Clear() {
    pane_.SetWholeText(QString());
}

int TEditorLines::Count() const {
    const QTextDocument* doc = pane_.document();
    const QTextBlock last = doc->lastBlock();
    return doc->blockCount() - (last.length() <= 1 ? 1 : 0);
}

bool TEditorLines::LastLineOpen() const {
    return Count() > 0 && pane_.document()->lastBlock().length() > 1;
}

QString TEditorLines::Strings(int i) const {
    if (i < 0 || i >= Count()) return QString();
    return pane_.document()->findBlockByNumber(i).text();
}

void TEditorLines::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    QTextDocument* doc = pane_.document();
    const QTextBlock block = doc->findBlockByNumber(i);
    QTextCursor c(doc);
    c.beginEditBlock(); // one step, and no layout of the lines by Qt
    if (block.next().isValid()) {
        c.setPosition(block.position());
        c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The open last line: its break goes with it and the line before becomes open.
        c.setPosition(block.previous().position() + block.previous().length() - 1);
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        c.select(QTextCursor::Document);
    }
    c.removeSelectedText();
    c.endEditBlock();
}

void TEditorLines::Add(const QString& s) {
    // Each break of the core's split rule becomes one line break of the pane (Qt's insertText
    // would make two lines of CR LF).
    const QString add = CrLfToLf(s);
    QTextDocument* doc = pane_.document();
    QTextCursor c(doc);
    c.beginEditBlock(); // one step, and no layout of the lines by Qt
    c.movePosition(QTextCursor::End);
    if (LastLineOpen()) {
        c.insertText(QStringLiteral("\n") + add);
    } else {
        c.insertText(add + QStringLiteral("\n"));
    }
    c.endEditBlock();
}

QString TEditorLines::Text() const {
    return LfToCrLf(pane_.WholeText());
}

void TEditorLines::SetText(const QString& text) {
    pane_.SetWholeText(CrLfToLf(text));
}

} // namespace qm::gui
