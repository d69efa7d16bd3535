// PaneAccessible: what screen readers and other assistive tools see of a pane: its text,
// caret and selection, which they may also edit.
#include "editor/PaneAccessible.h"

#include "editor/TEditor.h"

#include <algorithm>

namespace qm::gui {

namespace {

// The name is compared with the one in the object's meta-object, namespace included, so renaming
// or moving TEditor means changing this string too. The static_cast relies on that match.
// Returning nullptr leaves the object to Qt's other factories.
QAccessibleInterface* PaneFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("qm::gui::TEditor") && object && object->isWidgetType())
        return new PaneAccessible(static_cast<TEditor*>(object));
    return nullptr;
}

} // namespace

PaneAccessible::PaneAccessible(TEditor* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

void PaneAccessible::Install() {
    // A static local is initialised once, so repeated calls still install the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(PaneFactory);
        return true;
    }();
    (void)installed;
}

TEditor* PaneAccessible::Pane() const {
    return static_cast<TEditor*>(widget());
}

int PaneAccessible::Clamp(int offset) const {
    // The upper bound is the position after the last character, a valid caret place: in "abc", 10
    // becomes 3 and -1 becomes 0.
    return std::clamp(offset, 0, characterCount());
}

QAccessible::State PaneAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Pane()->isReadOnly();
    s.readOnly = Pane()->isReadOnly();
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString PaneAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return Pane()->WholeText();
    return QAccessibleWidget::text(t);
}

void* PaneAccessible::interface_cast(QAccessible::InterfaceType t) {
    // Qt casts the returned void* straight back to the requested interface. With several base
    // classes these lie at different addresses, so the cast to the exact base must come before the
    // conversion to void*.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void PaneAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const PaneCursor c = Pane()->textCursor();
    // The pane has one selection at most, numbered 0; any other index, or a bare caret, reads as
    // the empty range 0 to 0.
    if (selectionIndex != 0 || !c.hasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = c.selectionStart();
    *endOffset = c.selectionEnd();
}

int PaneAccessible::selectionCount() const {
    return Pane()->textCursor().hasSelection() ? 1 : 0;
}

void PaneAccessible::addSelection(int startOffset, int endOffset) {
    // With a single selection to offer, adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void PaneAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    // The cursor is a copy, so clearing its selection reaches the pane only through setTextCursor.
    // The caret stays, as the anchor moves to it.
    PaneCursor c = Pane()->textCursor();
    c.clearSelection();
    Pane()->setTextCursor(c);
}

void PaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    Pane()->SelectRange(Clamp(startOffset), Clamp(endOffset));
}

int PaneAccessible::cursorPosition() const {
    return Pane()->textCursor().position();
}

void PaneAccessible::setCursorPosition(int position) {
    Pane()->SelectRange(Clamp(position), Clamp(position));
}

QString PaneAccessible::text(int startOffset, int endOffset) const {
    const int from = Clamp(startOffset);
    const int to = Clamp(endOffset);
    // Checked after clamping, so a range wholly past the end is empty too. In a text of 8
    // characters, 5 to 99 reads 5 to 8.
    if (from >= to) return QString();
    return Pane()->TextBetween(from, to);
}

int PaneAccessible::characterCount() const {
    // The document counts an end mark after the last line, which is not text: "abc" counts 4 there
    // and 3 here.
    return Pane()->document()->characterCount() - 1;
}

QRect PaneAccessible::characterRect(int offset) const {
    const QRect r = Pane()->PositionRect(Clamp(offset));
    // Assistive tools work in screen coordinates, the pane in those of its viewport; offsetAtPoint
    // maps the other way.
    const QPoint topLeft = Pane()->viewport()->mapToGlobal(r.topLeft());
    return QRect(topLeft, QSize(std::max(1, Pane()->CellWidth()), r.height()));
}

int PaneAccessible::offsetAtPoint(const QPoint& point) const {
    return Pane()->PositionAt(Pane()->viewport()->mapFromGlobal(point));
}

void PaneAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Pane()->SelectRange(Clamp(startIndex), Clamp(endIndex));
}

QString PaneAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = Clamp(offset);
    return QString();
}

void PaneAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void PaneAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void PaneAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // Insertions and deletions come through here as well, so this one check keeps a read-only pane
    // unchanged by all three.
    if (Pane()->isReadOnly()) return;
    // The range has to be selected first, since ReplaceSelection acts on whatever is selected.
    Pane()->SelectRange(Clamp(startOffset), Clamp(endOffset));
    Pane()->ReplaceSelection(text);
}

} // namespace qm::gui
