// TEditorProp: the pane-property holder, which carries a pane's display properties and writes
// them as a versioned byte record for the settings file.
#include "editor/TEditorProp.h"

#include "editor/PaneFont.h"
#include "editor/TEditor.h"

#include <QPalette>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm::gui {

namespace {

// Record layout, version 1; numbers are little-endian.
//   u8 version
//   u8 flags: 1 line numbers, 2 numbered by display row, 4 return marks, 8 caret-line
//      underline, 16 ruler, 32 colouring
//   u8 horizontal, u8 vertical scroll bar (0 as needed, 1 never, 2 always)
//   u16 left margin, u16 wrap width in cells
//   u32 background, u32 text colour (ARGB)
//   i32 font pixel size or -1, i32 point size in hundredths or -1 (exactly one of them set)
//   u16 weight, u8 font flags (1 italic, 2 underline, 4 strike-out, 8 fixed pitch), u8 style hint
//   u8 number of families, then each as u8 length and UTF-8 bytes
//   u8 length and UTF-8 bytes of the style name
constexpr std::uint8_t kVersion = 1;
constexpr int kMaxMargin = 4096;
constexpr int kMaxWrapCells = 4096;
constexpr int kMaxPixelSize = 1024;
constexpr int kMaxPoints100 = 102400;
constexpr int kMaxFamilies = 32;

class Writer {
public:
    void U8(unsigned v) { bytes_ += char(v & 0xFF); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const QString& s) {
        QString cut = s;
        while (cut.toUtf8().size() > 255) cut.chop(1);
        const QByteArray utf8 = cut.toUtf8();
        U8(unsigned(utf8.size()));
        bytes_.append(utf8.constData(), std::size_t(utf8.size()));
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads the record front to back; any read past its end leaves ok() false.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    unsigned U8() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[pos_++]);
    }
    unsigned U16() {
        const unsigned lo = U8();
        return lo | U8() << 8;
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | std::uint32_t(U16()) << 16;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A UTF-8 text of the given length; nothing when it is not well-formed.
    std::optional<QString> Text() {
        const unsigned n = U8();
        if (!ok_ || bytes_.size() - pos_ < n) {
            ok_ = false;
            return std::nullopt;
        }
        const QByteArray utf8(bytes_.data() + pos_, qsizetype(n));
        pos_ += n;
        QString s = QString::fromUtf8(utf8);
        if (s.toUtf8() != utf8) return std::nullopt;
        return s;
    }
    bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }
    bool ok() const { return ok_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::optional<Qt::ScrollBarPolicy> ScrollPolicy(unsigned v) {
    if (v > Qt::ScrollBarAlwaysOn) return std::nullopt;
    return static_cast<Qt::ScrollBarPolicy>(v);
}

void WriteFont(Writer& w, const QFont& f) {
    const bool pixels = f.pixelSize() > 0;
    w.U32(std::uint32_t(pixels ? f.pixelSize() : -1));
    w.U32(std::uint32_t(pixels ? -1 : qRound(f.pointSizeF() * 100)));
    w.U16(unsigned(f.weight()));
    w.U8((f.italic() ? 1 : 0) | (f.underline() ? 2 : 0) | (f.strikeOut() ? 4 : 0) |
         (f.fixedPitch() ? 8 : 0));
    w.U8(unsigned(f.styleHint()));
    QStringList families = f.families();
    if (families.isEmpty()) families << f.family();
    families = families.mid(0, kMaxFamilies);
    w.U8(unsigned(families.size()));
    for (const QString& family : families) w.Text(family);
    w.Text(f.styleName());
}

std::optional<QFont> ReadFont(Reader& r) {
    const std::int32_t pixels = r.I32(), points100 = r.I32();
    const unsigned weight = r.U16(), flags = r.U8(), hint = r.U8(), count = r.U8();
    const bool pixelsSet = pixels >= 1 && pixels <= kMaxPixelSize;
    const bool pointsSet = points100 >= 1 && points100 <= kMaxPoints100;
    if (!r.ok() || pixelsSet == pointsSet || (!pixelsSet && pixels != -1) ||
        (!pointsSet && points100 != -1) || weight < 1 || weight > 1000 || flags > 15 ||
        hint > QFont::Fantasy || count < 1 || count > kMaxFamilies)
        return std::nullopt;
    QStringList families;
    for (unsigned i = 0; i < count; ++i) {
        const auto family = r.Text();
        if (!family || family->isEmpty()) return std::nullopt;
        families << *family;
    }
    const auto styleName = r.Text();
    if (!styleName) return std::nullopt;
    QFont f(families.front());
    f.setFamilies(families);
    // Only what differs from a new font is set, so a font read back equals the one written.
    if (hint != QFont::AnyStyle) f.setStyleHint(static_cast<QFont::StyleHint>(hint));
    if (flags & 8) f.setFixedPitch(true);
    if (pixelsSet)
        f.setPixelSize(pixels);
    else
        f.setPointSizeF(points100 / 100.0);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(flags & 1);
    f.setUnderline(flags & 2);
    f.setStrikeOut(flags & 4);
    if (!styleName->isEmpty()) f.setStyleName(*styleName);
    return f;
}

// The relative luminance of a colour after WCAG 2: 0 for black, 1 for white.
double Luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// True when text of one colour stands out from the other enough to be read: a contrast ratio
// of 3:1 at least, WCAG's least for large text.
bool Readable(const QColor& background, const QColor& text) {
    const double a = Luminance(background), b = Luminance(text);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0;
}

} // namespace

TEditorProp::TEditorProp()
    : font(DefaultPaneFont()), background(QPalette().color(QPalette::Base)),
      text(QPalette().color(QPalette::Text)) {}

void TEditorProp::Assign(const TEditor& pane) {
    font = pane.font();
    background = pane.PaneBackground();
    text = pane.PaneText();
    horizontalScrollBar = pane.horizontalScrollBarPolicy();
    verticalScrollBar = pane.verticalScrollBarPolicy();
    lineNumbers = pane.LineNumbers();
    numbersByDisplayRow = pane.NumbersByDisplayRow();
    returnMarks = pane.ReturnMarks();
    caretLineUnderline = pane.CaretLineUnderline();
    leftMargin = pane.LeftMargin();
    ruler = pane.HasRuler();
    fountain = pane.Fountain() != nullptr;
    wrapCells = pane.WrapCells();
}

void TEditorProp::AssignTo(TEditor& pane) const {
    // The wrap width sets a scroll bar of its own, so it comes first.
    pane.SetWrapCells(wrapCells);
    pane.setHorizontalScrollBarPolicy(horizontalScrollBar);
    pane.setVerticalScrollBarPolicy(verticalScrollBar);
    pane.SetLineNumbers(lineNumbers, numbersByDisplayRow);
    pane.SetReturnMarks(returnMarks);
    pane.SetCaretLineUnderline(caretLineUnderline);
    pane.SetLeftMargin(leftMargin);
    pane.SetRuler(ruler);
    pane.SetFountain(fountain);
    // Colours that would leave the text unreadable (as a style sheet's dark background beside
    // black text once gave a record) are not taken: the pane keeps its own.
    if (Readable(background, text)) pane.SetPaneColours(background, text);
    pane.SetPaneFont(font);
}

bool TEditorProp::operator==(const TEditorProp& o) const {
    return font == o.font && background == o.background && text == o.text &&
           horizontalScrollBar == o.horizontalScrollBar &&
           verticalScrollBar == o.verticalScrollBar && lineNumbers == o.lineNumbers &&
           numbersByDisplayRow == o.numbersByDisplayRow && returnMarks == o.returnMarks &&
           caretLineUnderline == o.caretLineUnderline && leftMargin == o.leftMargin &&
           ruler == o.ruler && fountain == o.fountain && wrapCells == o.wrapCells;
}

std::string EncodeEditorProp(const TEditorProp& p) {
    Writer w;
    w.U8(kVersion);
    w.U8((p.lineNumbers ? 1 : 0) | (p.numbersByDisplayRow ? 2 : 0) | (p.returnMarks ? 4 : 0) |
         (p.caretLineUnderline ? 8 : 0) | (p.ruler ? 16 : 0) | (p.fountain ? 32 : 0));
    w.U8(unsigned(p.horizontalScrollBar));
    w.U8(unsigned(p.verticalScrollBar));
    w.U16(unsigned(qBound(0, p.leftMargin, kMaxMargin)));
    w.U16(unsigned(qBound(0, p.wrapCells, kMaxWrapCells)));
    w.U32(p.background.rgba());
    w.U32(p.text.rgba());
    WriteFont(w, p.font);
    return w.Take();
}

std::optional<TEditorProp> DecodeEditorProp(std::string_view record) {
    Reader r(record);
    if (r.U8() != kVersion) return std::nullopt;
    const unsigned flags = r.U8();
    const auto horizontal = ScrollPolicy(r.U8()), vertical = ScrollPolicy(r.U8());
    const int margin = int(r.U16()), wrap = int(r.U16());
    const QRgb background = r.U32(), text = r.U32();
    if (!r.ok() || flags > 63 || !horizontal || !vertical || margin > kMaxMargin ||
        wrap > kMaxWrapCells)
        return std::nullopt;
    const auto font = ReadFont(r);
    if (!font || !r.AtEnd()) return std::nullopt;
    TEditorProp p;
    p.font = *font;
    p.background = QColor::fromRgba(background);
    p.text = QColor::fromRgba(text);
    p.horizontalScrollBar = *horizontal;
    p.verticalScrollBar = *vertical;
    p.lineNumbers = flags & 1;
    p.numbersByDisplayRow = flags & 2;
    p.returnMarks = flags & 4;
    p.caretLineUnderline = flags & 8;
    p.ruler = flags & 16;
    p.fountain = flags & 32;
    p.leftMargin = margin;
    p.wrapCells = wrap;
    return p;
}

} // namespace qm::gui
