// LineStore: the lines of a pane's text, kept in chunks that know their sizes.
#include "editor/LineStore.h"

#include <algorithm>

namespace qm::gui {

namespace {

// Lines in a chunk: a new text is cut into chunks of this many, and an edit that leaves a
// chunk with fewer than a quarter of them merges it with its neighbour.
constexpr int kChunkLines = 256;

int SizeOf(const std::vector<QString>& lines) {
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 1;
    return int(size);
}

} // namespace

LineStore::LineStore() : chunks_(1) {
    chunks_[0].lines.emplace_back();
    chunks_[0].size = 1;
}

void LineStore::SumUp() const {
    if (summed_) return;
    const std::size_t n = chunks_.size();
    lineTree_.assign(n + 1, 0);
    sizeTree_.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        lineTree_[i] += int(chunks_[i - 1].lines.size());
        sizeTree_[i] += chunks_[i - 1].size;
        if (const std::size_t up = i + (i & (~i + 1)); up <= n) {
            lineTree_[up] += lineTree_[i];
            sizeTree_[up] += sizeTree_[i];
        }
    }
    summed_ = true;
}

void LineStore::Grown(std::size_t chunk, int lines, int size) {
    if (!summed_) return;
    for (std::size_t i = chunk + 1; i < lineTree_.size(); i += i & (~i + 1)) {
        lineTree_[i] += lines;
        sizeTree_[i] += size;
    }
}

LineStore::Place LineStore::Descend(bool byLine, int at) const {
    SumUp();
    // Down the trees: the most chunks whose lines (or characters) together are at most `at`.
    Place place{0, 0, 0};
    std::size_t step = 1;
    while (step * 2 < lineTree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        const std::size_t next = place.chunk + step;
        if (next >= chunks_.size()) continue;
        const int reached =
            byLine ? place.firstLine + lineTree_[next] : place.firstPosition + sizeTree_[next];
        if (reached > at) continue;
        place.chunk = next;
        place.firstLine += lineTree_[next];
        place.firstPosition += sizeTree_[next];
    }
    return place;
}

LineStore::Place LineStore::ChunkOfLine(int line) const {
    return Descend(true, line);
}

LineStore::Place LineStore::ChunkOfPosition(int position) const {
    return Descend(false, position);
}

int LineStore::LineStart(int line) const {
    line = std::clamp(line, 0, lines_ - 1);
    const Place p = ChunkOfLine(line);
    int position = p.firstPosition;
    const std::vector<QString>& lines = chunks_[p.chunk].lines;
    for (int i = 0; i < line - p.firstLine; ++i) position += int(lines[std::size_t(i)].size()) + 1;
    return position;
}

LineStore::Spot LineStore::Locate(int position) const {
    position = std::clamp(position, 0, size_);
    const Place p = ChunkOfPosition(position);
    const std::vector<QString>& lines = chunks_[p.chunk].lines;
    int start = p.firstPosition;
    std::size_t i = 0;
    // A line holds the positions up to its break's; the chunk's last line holds the rest.
    while (i + 1 < lines.size() && position > start + int(lines[i].size())) {
        start += int(lines[i].size()) + 1;
        ++i;
    }
    return {p.chunk, i, p.firstLine + int(i), start};
}

int LineStore::LineOf(int position) const {
    return Locate(position).line;
}

const QString& LineStore::Line(int line) const {
    line = std::clamp(line, 0, lines_ - 1);
    const Place p = ChunkOfLine(line);
    return chunks_[p.chunk].lines[std::size_t(line - p.firstLine)];
}

QChar LineStore::At(int position) const {
    if (position < 0 || position >= size_) return QChar();
    const Spot spot = Locate(position);
    const QString& text = chunks_[spot.chunk].lines[spot.index];
    const int in = position - spot.start;
    return in < text.size() ? text[in] : QChar(u'\n');
}

QString LineStore::Slice(int from, int to) const {
    from = std::clamp(from, 0, size_);
    to = std::clamp(to, from, size_);
    QString out;
    out.reserve(to - from);
    const Spot spot = Locate(from);
    int start = spot.start;
    for (std::size_t c = spot.chunk, i = spot.index; start < to; ++c, i = 0) {
        for (const std::vector<QString>& lines = chunks_[c].lines; i < lines.size() && start < to;
             ++i) {
            const QString& text = lines[i];
            const int a = std::max(from - start, 0);
            const int b = std::min(to - start, int(text.size()));
            if (b > a) out += QStringView(text).mid(a, b - a);
            if (start + text.size() < to) out += u'\n';
            start += int(text.size()) + 1;
        }
    }
    return out;
}

void LineStore::Rechunk(std::size_t first, std::size_t last, std::vector<QString>&& lines) {
    std::vector<Chunk> made;
    made.reserve(lines.size() / kChunkLines + 1);
    for (std::size_t at = 0; at < lines.size();) {
        // The last chunk takes what is left when that is less than half a chunk more.
        std::size_t n = std::min<std::size_t>(kChunkLines, lines.size() - at);
        if (lines.size() - at - n < kChunkLines / 2) n = lines.size() - at;
        Chunk c;
        c.lines.assign(std::make_move_iterator(lines.begin() + std::ptrdiff_t(at)),
                       std::make_move_iterator(lines.begin() + std::ptrdiff_t(at + n)));
        c.size = SizeOf(c.lines);
        made.push_back(std::move(c));
        at += n;
    }
    const auto from = chunks_.begin() + std::ptrdiff_t(first);
    chunks_.erase(from, chunks_.begin() + std::ptrdiff_t(last) + 1);
    chunks_.insert(chunks_.begin() + std::ptrdiff_t(first), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    summed_ = false;
}

LineChange LineStore::Replace(int from, int to, QStringView text) {
    from = std::clamp(from, 0, size_);
    to = std::clamp(to, from, size_);
    if (from == to && text.isEmpty()) return {LineOf(from), 0, 0};
    const int oldLines = lines_;
    const Spot a = Locate(from), b = Locate(to);
    const int first = a.line, last = b.line;
    const std::size_t inA = a.index, inB = b.index;
    const qsizetype at = from - a.start, end = to - b.start;
    qsizetype breaks = 0;
    for (const QChar c : text) breaks += IsBreak(c.unicode()) ? 1 : 0;

    if (breaks == 0 && first == last) {
        // Within one line: edited in place, which costs a long line no copy.
        Chunk& chunk = chunks_[a.chunk];
        chunk.lines[inA].replace(at, end - at, text.data(), text.size());
        chunk.size += int(text.size() - (end - at));
        size_ += int(text.size() - (end - at));
        Grown(a.chunk, 0, int(text.size() - (end - at)));
        return {first, 1, 1};
    }

    // The new lines: the first line's head and the new text's first piece, the pieces between
    // breaks, and the last piece with the last line's tail.
    std::vector<QString> made;
    made.reserve(std::size_t(breaks) + 1);
    const QString tail = chunks_[b.chunk].lines[inB].mid(end);
    QString head = std::move(chunks_[a.chunk].lines[inA]);
    head.truncate(at);
    qsizetype piece = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBreak(text[i].unicode())) continue;
        const QStringView part = text.mid(piece, i - piece);
        if (piece == 0) {
            head += part;
            made.push_back(std::move(head));
        } else {
            made.emplace_back(part.toString());
        }
        piece = i + 1;
    }
    made.back() += tail;
    const int added = int(made.size());
    lines_ += added - (last - first + 1);
    size_ += int(text.size()) - (to - from);
    LineChange change{first, last - first + 1, added};
    const int oldSpan = last - first, newSpan = added - 1;
    if (first == 0 && last == oldLines - 1 && oldSpan + newSpan > 0) {
        // A change of every line, and of more than one, replaces them all.
        change = {0, oldLines, lines_};
    } else if (at == 0 && end == 0 && (text.isEmpty() || IsBreak(text.back().unicode()))) {
        // Whole lines in and out: the line after them keeps its identity.
        change = {first, oldSpan, newSpan};
    }

    Chunk& chunk = chunks_[a.chunk];
    const std::size_t count = chunk.lines.size() - (inB - inA + 1) + made.size();
    if (a.chunk == b.chunk && count <= 2 * std::size_t(kChunkLines) &&
        (count >= kChunkLines / 4 || chunks_.size() == 1)) {
        // Within one chunk, which keeps a usual size: its lines are replaced in place.
        const auto start = chunk.lines.begin() + std::ptrdiff_t(inA);
        chunk.lines.erase(start, start + std::ptrdiff_t(inB - inA + 1));
        chunk.lines.insert(chunk.lines.begin() + std::ptrdiff_t(inA),
                           std::make_move_iterator(made.begin()),
                           std::make_move_iterator(made.end()));
        chunk.size += int(text.size()) - (to - from);
        Grown(a.chunk, added - (last - first + 1), int(text.size()) - (to - from));
        return change;
    }

    // The chunks from the first line's to the last line's take the new lines in place of the
    // old, with a small neighbour merged in.
    std::size_t c1 = a.chunk, c2 = b.chunk;
    std::vector<QString> gathered;
    std::vector<QString>& before = chunks_[c1].lines;
    std::vector<QString>& after = chunks_[c2].lines;
    const std::size_t kept = inA + (after.size() - inB - 1);
    if (kept + made.size() < kChunkLines / 4) {
        if (c2 + 1 < chunks_.size())
            ++c2;
        else if (c1 > 0)
            --c1;
    }
    gathered.reserve(kept + made.size() + (c1 < a.chunk ? chunks_[c1].lines.size() : 0) +
                     (c2 > b.chunk ? chunks_[c2].lines.size() : 0));
    const auto move = [&](std::vector<QString>& lines, std::size_t i, std::size_t j) {
        gathered.insert(gathered.end(), std::make_move_iterator(lines.begin() + std::ptrdiff_t(i)),
                        std::make_move_iterator(lines.begin() + std::ptrdiff_t(j)));
    };
    if (c1 < a.chunk) move(chunks_[c1].lines, 0, chunks_[c1].lines.size());
    move(before, 0, inA);
    if (gathered.empty() && made.size() > std::size_t(kChunkLines))
        gathered = std::move(made); // a whole new text: no copy of its lines
    else
        move(made, 0, made.size());
    move(after, inB + 1, after.size());
    if (c2 > b.chunk) move(chunks_[c2].lines, 0, chunks_[c2].lines.size());
    Rechunk(c1, c2, std::move(gathered));
    return change;
}

std::vector<QString> LineStore::AllLines() const {
    std::vector<QString> lines;
    lines.reserve(std::size_t(lines_));
    for (const Chunk& chunk : chunks_)
        lines.insert(lines.end(), chunk.lines.begin(), chunk.lines.end());
    return lines;
}

} // namespace qm::gui
