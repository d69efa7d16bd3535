// FeatureLists: the sorted feature ids of each item of one side, packed as varint gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

namespace qm {

// The feature ids of one side's items, one list after the other.  A list is sorted without
// repeats, so it is kept as the gaps between its ids, seven bits a byte: about a third of the
// memory four bytes an id would take.  Lists are read front to back only.
class FeatureLists {
public:
    // Reads one item's ids in rising order.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::uint32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::uint32_t*;
        using reference = std::uint32_t;

        Iterator() = default;
        Iterator(const std::uint8_t* at, const std::uint8_t* end) : at_(at), end_(end) { Read(); }
        std::uint32_t operator*() const noexcept { return id_; }
        Iterator& operator++() noexcept {
            Read();
            return *this;
        }
        void operator++(int) noexcept { Read(); }
        // Only iterators of one list compare, as the list's end does.
        bool operator==(const Iterator& other) const noexcept {
            return done_ == other.done_ && (done_ || at_ == other.at_);
        }

    private:
        void Read() noexcept {
            done_ = at_ == end_;
            if (done_) return;
            std::uint32_t gap = 0;
            for (unsigned shift = 0;; shift += 7) {
                const std::uint8_t b = *at_++;
                gap |= static_cast<std::uint32_t>(b & 0x7F) << shift;
                if (b < 0x80) break;
            }
            id_ += gap;
        }

        const std::uint8_t* at_ = nullptr;
        const std::uint8_t* end_ = nullptr;
        std::uint32_t id_ = 0;
        bool done_ = true;
    };

    // One item's ids, for a range-for.
    struct List {
        Iterator first;
        Iterator begin() const noexcept { return first; }
        Iterator end() const noexcept { return {}; }
    };

    // Item i's ids.  Precondition: i < Items().
    List operator[](std::size_t i) const noexcept {
        const std::uint8_t* base = bytes_.data();
        return {Iterator(base + start_[i], base + start_[i + 1])};
    }
    std::size_t Items() const noexcept { return start_.size() - 1; }

    // Appends the next item's list.  Precondition: ids rise strictly.  Throws
    // std::length_error past 4 GiB of lists.
    void AddItem(std::span<const std::uint32_t> ids) {
        std::uint32_t last = 0;
        for (const std::uint32_t id : ids) {
            Put(id - last);
            last = id;
        }
        if (bytes_.size() > UINT32_MAX) throw std::length_error("Too many features to align");
        start_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
    // Appends the lists of other after these.
    void Append(FeatureLists&& other) {
        if (Items() == 0) {
            *this = std::move(other);
            return;
        }
        const std::size_t base = bytes_.size();
        if (base + other.bytes_.size() > UINT32_MAX)
            throw std::length_error("Too many features to align");
        bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
        for (std::size_t i = 1; i < other.start_.size(); ++i)
            start_.push_back(static_cast<std::uint32_t>(base + other.start_[i]));
        other = FeatureLists();
    }
    void ShrinkToFit() {
        bytes_.shrink_to_fit();
        start_.shrink_to_fit();
    }

    // Keeps only the ids for which keep(id) holds, each replaced by renumber(id), which must
    // keep their order.
    template <class Keep, class Renumber> void Filter(Keep keep, Renumber renumber) {
        FeatureLists out;
        out.start_.reserve(start_.size());
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < Items(); ++i) {
            ids.clear();
            for (const std::uint32_t id : (*this)[i])
                if (keep(id)) ids.push_back(renumber(id));
            out.AddItem(ids);
        }
        out.ShrinkToFit();
        *this = std::move(out);
    }

private:
    void Put(std::uint32_t gap) {
        while (gap >= 0x80) {
            bytes_.push_back(static_cast<std::uint8_t>(gap | 0x80));
            gap >>= 7;
        }
        bytes_.push_back(static_cast<std::uint8_t>(gap));
    }

    std::vector<std::uint32_t> start_{0}; // item i's bytes are bytes_[start_[i] .. start_[i + 1])
    std::vector<std::uint8_t> bytes_;
};

} // namespace qm
