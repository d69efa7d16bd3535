// HtmlFountain: the colouring of the sentence panes and the result pane, drawn lazily.
#include "editor/HtmlFountain.h"

#include <QTextBlockUserData>
#include <QTextDocument>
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

// What the fountain knows of a block: its end state and whether its colours are in place,
// valid while `generation` is the fountain's.
struct HtmlFountain::BlockInfo : QTextBlockUserData {
    quint64 generation = 0;
    int endState = kFountainNormal;
    bool coloured = false;
    QList<QTextLayout::FormatRange> formats;
};

HtmlFountain::HtmlFountain(QTextDocument* document, TextOf textOf)
    : QObject(document), document_(document), textOf_(std::move(textOf)) {
    if (!textOf_)
        textOf_ = [this](const QTextBlock& block) {
            scratch_ = block.text();
            return QStringView(scratch_);
        };
}

HtmlFountain::~HtmlFountain() = default;

HtmlFountain::BlockInfo* HtmlFountain::Info(const QTextBlock& block) const {
    auto* info = static_cast<BlockInfo*>(block.userData());
    return info && info->generation == generation_ ? info : nullptr;
}

void HtmlFountain::SetInfo(const QTextBlock& block, int endState, bool coloured) {
    auto* info = static_cast<BlockInfo*>(block.userData());
    if (!info) {
        info = new BlockInfo;
        QTextBlock(block).setUserData(info);
    }
    info->generation = generation_;
    info->endState = endState;
    info->coloured = coloured;
    if (!coloured) info->formats.clear();
}

int HtmlFountain::StartState(const QTextBlock& block) {
    // Walk back to the nearest block whose end state is known, then forward again.
    std::vector<QTextBlock> unknown;
    int state = kFountainNormal;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (const BlockInfo* info = Info(b)) {
            state = info->endState;
            break;
        }
        unknown.push_back(b);
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        state = FountainEndState(textOf_(*it), state);
        SetInfo(*it, state, false);
    }
    return state;
}

void HtmlFountain::Change(const LineChange& change) {
    const QTextBlock first = document_->findBlockByNumber(change.first);
    QTextBlock last = document_->findBlockByNumber(change.first + change.inserted);
    if (!last.isValid()) last = document_->lastBlock();
    if (!first.isValid() || last.blockNumber() - first.blockNumber() > 64) {
        ++generation_; // every block is worked out afresh when it is painted
        return;
    }
    // The blocks whose states are known always run from the first block on (a state is only
    // worked out from the one before it), so past an unknown block none is known: the
    // change's blocks are worked out when they are painted, and lines appended or taken away
    // far below the painted ones (a text that comes in steps) cost nothing here.
    if (const QTextBlock previous = first.previous(); previous.isValid() && !Info(previous)) return;
    const BlockInfo* before = Info(last);
    const int oldEnd = before ? before->endState : -1;
    int state = StartState(first);
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        state = FountainEndState(textOf_(b), state);
        SetInfo(b, state, false);
        if (b == last) break;
    }
    // A comment opened or closed here changes the blocks after it as well, when they are
    // known: after an unknown one none is.
    if (before && state != oldEnd && last.next().isValid()) ++generation_;
}

const QList<QTextLayout::FormatRange>& HtmlFountain::Formats(const QTextBlock& block) {
    static const QList<QTextLayout::FormatRange> none;
    if (!block.isValid()) return none;
    if (BlockInfo* info = Info(block); info && info->coloured) return info->formats;
    std::vector<FountainSpan> spans;
    const int start = StartState(block); // reads the blocks before: the text comes after
    const int end = ScanFountainLine(textOf_(block), start, spans);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(spans.size()));
    for (const FountainSpan& s : spans) formats.append({s.start, s.length, FormatOf(s.kind)});
    SetInfo(block, end, true);
    BlockInfo* info = Info(block);
    info->formats = std::move(formats);
    return info->formats;
}

} // namespace qm::gui
