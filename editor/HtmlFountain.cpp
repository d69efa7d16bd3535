// HtmlFountain: the colouring of the sentence panes and the result pane, drawn lazily.
#include "editor/HtmlFountain.h"

#include "editor/PaneDocument.h"

#include <QTextLayout>

namespace qm::gui {

namespace {

const QStringView kOpen = u"<!--";
const QStringView kClose = u"-->";

// The comment ranges of a line as [start, end) pairs, and the end state.
int CommentRanges(QStringView line, int state, std::vector<std::pair<int, int>>* out) {
    qsizetype pos = 0;
    while (pos <= line.size()) {
        if (state == kFountainInComment) {
            const qsizetype close = line.indexOf(kClose, pos);
            const qsizetype end = close < 0 ? line.size() : close + kClose.size();
            if (out && end > pos) out->emplace_back(int(pos), int(end));
            if (close < 0) return kFountainInComment;
            pos = end;
            state = kFountainNormal;
        } else {
            const qsizetype open = line.indexOf(kOpen, pos);
            if (open < 0) return kFountainNormal;
            const qsizetype close = line.indexOf(kClose, open + kOpen.size());
            const qsizetype end = close < 0 ? line.size() : close + kClose.size();
            if (out) out->emplace_back(int(open), int(end));
            if (close < 0) return kFountainInComment;
            pos = end;
        }
    }
    return state;
}

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
}

bool IsLinkChar(QChar c) {
    if (c.unicode() > 0x7E || c.unicode() <= 0x20) return false;
    return c != u'"' && c != u'<' && c != u'>' && c != u'\'';
}

// Length of a URL starting at i, or 0.
int UrlLength(QStringView s, int i) {
    static const QStringView schemes[] = {u"http://", u"https://", u"ftp://", u"mailto:", u"www."};
    for (QStringView scheme : schemes) {
        if (s.mid(i).startsWith(scheme, Qt::CaseInsensitive)) {
            int j = i + int(scheme.size());
            while (j < s.size() && IsLinkChar(s[j])) ++j;
            if (j > i + scheme.size()) return j - i;
        }
    }
    return 0;
}

// The mail address around the "@" at index at, as [start, end), or an empty range.
std::pair<int, int> MailAround(QStringView s, int at, int from) {
    int b = at;
    while (b > from && IsWordChar(s[b - 1]) && s[b - 1].unicode() < 0x80) --b;
    int e = at + 1;
    bool dot = false;
    while (e < s.size() && IsWordChar(s[e]) && s[e].unicode() < 0x80) {
        dot = dot || s[e] == u'.';
        ++e;
    }
    while (e > at + 1 && s[e - 1] == u'.') --e;
    if (b == at || e == at + 1 || !dot) return {0, 0};
    return {b, e};
}

// The position after the first close at or after from, or to when there is none.
int PastClosing(QStringView s, int from, int to, QChar close) {
    while (from < to && s[from] != close) ++from;
    return from < to ? from + 1 : to;
}

// Scans the text between comments: tags, entities, strings, links and the reserved "=".
void ScanPlain(QStringView s, int from, int to, std::vector<FountainSpan>& spans) {
    int i = from;
    while (i < to) {
        const QChar c = s[i];
        if (c == u'<' && i + 1 < to &&
            (s[i + 1].isLetter() || s[i + 1] == u'/' || s[i + 1] == u'!' || s[i + 1] == u'?')) {
            const int j = PastClosing(s, i + 1, to, u'>');
            spans.push_back({i, j - i, FountainKind::Tag});
            i = j;
        } else if (c == u'&') {
            int j = i + 1;
            while (j < to && j - i < 12 && (s[j].isLetterOrNumber() || s[j] == u'#')) ++j;
            if (j < to && s[j] == u';' && j > i + 1) {
                spans.push_back({i, j + 1 - i, FountainKind::Tag});
                i = j + 1;
            } else {
                ++i;
            }
        } else if (c == u'"') {
            const int j = PastClosing(s, i + 1, to, u'"');
            spans.push_back({i, j - i, FountainKind::String});
            i = j;
        } else if (c == u'=') {
            spans.push_back({i, 1, FountainKind::Reserved});
            ++i;
        } else if (const int n = (c.isLetter() && (i == from || !IsWordChar(s[i - 1])))
                                     ? UrlLength(s.mid(0, to), i)
                                     : 0) {
            spans.push_back({i, n, FountainKind::Link});
            i += n;
        } else if (c == u'@') {
            const auto [b, e] = MailAround(s.mid(0, to), i, from);
            if (e > b) {
                // The local part was scanned as plain text before; it joins the address.
                while (!spans.empty() && spans.back().start >= b) spans.pop_back();
                spans.push_back({b, e - b, FountainKind::Link});
                i = e;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
}

QTextCharFormat FormatOf(FountainKind kind) {
    QTextCharFormat f;
    switch (kind) {
    case FountainKind::Reserved:
        f.setForeground(Qt::blue);
        f.setBackground(Qt::yellow);
        f.setFontWeight(QFont::Bold);
        break;
    case FountainKind::Comment: f.setForeground(Qt::gray); break;
    case FountainKind::Tag: f.setForeground(QColor(0, 0, 128)); break;
    case FountainKind::String: f.setForeground(QColor(128, 0, 0)); break;
    case FountainKind::Link: f.setForeground(Qt::blue); break;
    }
    return f;
}

} // namespace

int FountainEndState(QStringView line, int state) {
    return CommentRanges(line, state, nullptr);
}

int ScanFountainLine(QStringView line, int state, std::vector<FountainSpan>& spans) {
    spans.clear();
    std::vector<std::pair<int, int>> comments;
    const int end = CommentRanges(line, state, &comments);
    int pos = 0;
    for (const auto& [b, e] : comments) {
        ScanPlain(line, pos, b, spans);
        spans.push_back({b, e - b, FountainKind::Comment});
        pos = e;
    }
    ScanPlain(line, pos, int(line.size()), spans);
    return end;
}

HtmlFountain::HtmlFountain(const PaneDocument& document)
    : document_(document), info_(std::size_t(document.blockCount())) {}

bool HtmlFountain::Known(int block) const {
    return block >= 0 && std::size_t(block) < info_.size() &&
           info_[std::size_t(block)].generation == generation_;
}

void HtmlFountain::SetState(int block, int endState) {
    info_[std::size_t(block)] = {generation_, endState};
}

int HtmlFountain::StartState(int block) {
    // Walk back to the nearest line whose end state is known, then forward again.
    int from = block - 1;
    while (from >= 0 && !Known(from)) --from;
    int state = from >= 0 ? info_[std::size_t(from)].endState : kFountainNormal;
    for (int b = from + 1; b < block; ++b) {
        state = FountainEndState(document_.blockText(b), state);
        SetState(b, state);
    }
    return state;
}

void HtmlFountain::Change(const LineChange& change) {
    // The colours of the lines before the change stay theirs (Formats checks their state);
    // those from the change on are worked out again.
    std::erase_if(formats_, [&](const auto& entry) { return entry.first >= change.first; });
    // The records follow the lines: those of the change's lines go, new ones are unknown.
    const auto at =
        info_.begin() + std::min<std::ptrdiff_t>(change.first, std::ptrdiff_t(info_.size()));
    const auto end = at + std::min<std::ptrdiff_t>(change.removed, info_.end() - at);
    if (change.first == 0 && end == info_.end()) {
        info_.assign(std::size_t(change.inserted), {});
    } else {
        info_.erase(at, end);
        info_.insert(info_.begin() +
                         std::min<std::ptrdiff_t>(change.first, std::ptrdiff_t(info_.size())),
                     std::size_t(change.inserted), LineInfo{});
    }
    const int lines = document_.blockCount();
    if (info_.size() != std::size_t(lines)) info_.assign(std::size_t(lines), {});
    const int first = change.first;
    const int last = std::min(change.first + change.inserted, lines - 1);
    if (first >= lines || last - first > 64) {
        ++generation_; // every line is worked out afresh when it is painted
        return;
    }
    // The lines whose states are known always run from the first line on (a state is only
    // worked out from the one before it), so past an unknown line none is known: the
    // change's lines are worked out when they are painted, and lines appended or taken away
    // far below the painted ones (a text that comes in steps) cost nothing here.
    if (first > 0 && !Known(first - 1)) return;
    // The line after the change kept its record: its end state before the change.
    const bool before = last >= first + change.inserted ? Known(last) : false;
    const int oldEnd = before ? info_[std::size_t(last)].endState : -1;
    int state = StartState(first);
    for (int b = first; b <= last; ++b) {
        state = FountainEndState(document_.blockText(b), state);
        SetState(b, state);
    }
    // A comment opened or closed here changes the lines after it as well, when they are
    // known: after an unknown one none is.
    if (before && state != oldEnd && last + 1 < lines) ++generation_;
}

const QList<QTextLayout::FormatRange>& HtmlFountain::Formats(int block) {
    static const QList<QTextLayout::FormatRange> none;
    // Within an edit block the records may not have followed the document yet.
    if (block < 0 || block >= document_.blockCount() || std::size_t(block) >= info_.size())
        return none;
    if (const auto it = formats_.find(block); it != formats_.end() && Known(block))
        return it->second;
    std::vector<FountainSpan> spans;
    const int start = StartState(block); // reads the lines before: the text comes after
    const int end = ScanFountainLine(document_.blockText(block), start, spans);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(spans.size()));
    for (const FountainSpan& s : spans) formats.append({s.start, s.length, FormatOf(s.kind)});
    SetState(block, end);
    return formats_[block] = std::move(formats);
}

} // namespace qm::gui
