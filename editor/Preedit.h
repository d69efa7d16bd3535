// Preedit: the text an input method is composing at the caret, not yet part of the document.
#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

class QInputMethodEvent;

namespace qm::gui {

class Preedit {
public:
    // Takes the composition an input-method event carries: its text, the caret within it and
    // its formats (underlines and the like).  An empty text ends the composition.
    void Take(const QInputMethodEvent& e);
    bool Empty() const { return text_.isEmpty(); }
    const QString& Text() const { return text_; }
    // The caret's place within the composed text.
    int Cursor() const { return cursor_; }
    // Shows the composition in layout at position `at` of its text: the formats from `at` on
    // move behind it, and the composition's own formats join them.
    void LayIn(QTextLayout& layout, int at, QList<QTextLayout::FormatRange>& formats) const;

private:
    QString text_;
    int cursor_ = 0;
    QList<QTextLayout::FormatRange> formats_;
};

} // namespace qm::gui
