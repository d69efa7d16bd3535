// Preedit: the text an input method is composing at the caret, not yet part of the document.
#include "editor/Preedit.h"

#include <QInputMethodEvent>

namespace qm::gui {

void Preedit::Take(const QInputMethodEvent& e) {
    text_ = e.preeditString();
    cursor_ = int(text_.size());
    formats_.clear();
    for (const QInputMethodEvent::Attribute& a : e.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            cursor_ = a.start;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat();
            if (f.isValid()) formats_.append({a.start, a.length, f});
        }
    }
}

void Preedit::LayIn(QTextLayout& layout, int at, QList<QTextLayout::FormatRange>& formats) const {
    layout.setPreeditArea(at, text_);
    for (QTextLayout::FormatRange& f : formats)
        if (f.start >= at) f.start += int(text_.size());
    for (QTextLayout::FormatRange f : formats_) {
        f.start += at;
        formats.append(f);
    }
}

} // namespace qm::gui
