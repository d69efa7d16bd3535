// DictdFile: the entries of a dictionary in the dictd format (.index and .dict.dz), as pairs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// Bytes a dictd file, or the text its .dict.dz unpacks to, may have at most.
inline constexpr std::size_t kMaxDictdBytes = std::size_t{1} << 30;

// The .dict.dz (or .dict) file that goes with a dictd index path ("x.index" gives
// "x.dict.dz"); an empty string when neither exists.
std::string DictdDataPath(const std::string& indexPath);

// Reads the dictd dictionary whose index is at indexPath and hands each translation it gives
// to take(headword, translation): the headword as the index has it, the translation one word
// or phrase of the definition (the numbered senses and comma-separated choices of its
// translation lines; pronunciations in "/.../", notes in "<...>" and "[...]", and the
// indented Synonym, Note and see: lines are left out).  The index's "00database..." entries
// are skipped.  The data file is a gzip file (dictzip is one) or plain text.
// The data is unpacked a piece at a time, each definition read as soon as it is whole, so
// memory holds the index and a few pieces; index lines of more than 1 MB are skipped.  Throws
// std::runtime_error naming the file when either file cannot be read or unpacked, exceeds
// kMaxDictdBytes, or the index holds no entry line ("WORD<TAB>OFFSET<TAB>LENGTH" with base-64
// numbers) that lies inside the data.
void ReadDictd(const std::string& indexPath,
               const std::function<void(std::string_view, std::string_view)>& take);

} // namespace qm
