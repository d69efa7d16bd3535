// DictionaryCache: the aligner's dictionaries kept in a cache folder as their built tables,
// mapped at the next start instead of being read and indexed again.
#pragma once

#include "align/AlignDictionary.h"

#include <string>

namespace qm {

// A dictionary and what the caller should tell the user about its cache, if anything.
struct LoadedDictionary {
    AlignDictionary dictionary;
    // Empty, or one sentence without a final stop: why the cache file was rebuilt (damaged,
    // cut short, written by another version) or why it could not be written.
    std::string note;
    bool fromCache = false; // mapped from a cache file rather than read from the dictionary
};

// The cache folder the environment names: $XDG_CACHE_HOME/quillmesh when XDG_CACHE_HOME is an
// absolute path, else $HOME/.cache/quillmesh when HOME is one, else an empty string (no cache).
std::string DefaultDictionaryCacheDir();

// The same for the given values of XDG_CACHE_HOME and HOME; nullptr stands for unset.
std::string DictionaryCacheDirFrom(const char* xdgCacheHome, const char* home);

// The cache file of the dictionary at path read in format: cacheDir/dict-HASH.cache, HASH 16
// hexadecimal digits of a hash of the absolute path and the format.
std::string DictionaryCacheFile(const std::string& path, DictionaryFormat format,
                                const std::string& cacheDir);

// Loads the dictionary at path in format (AlignDictionary::Load for EDICT, LoadDictd for a
// dictd index).  With a cacheDir and a regular file at path, the dictionary's cache file there
// is mapped when it was built from the file as it is now (the same size and modification
// time, and for dictd those of its data file too); otherwise the dictionary is read, and its
// tables are written to the cache file (through a temporary file renamed into place; the
// folder and its parent are made when missing, nothing above them) for the next time.  A cache file
// that is damaged, cut short or from another version is never trusted: every offset is checked
// against its size and a checksum against its bytes, and it is rebuilt, which the note says, as it
// says a cache that could not be written.  The dictionary is the same whichever way it came. Throws
// std::runtime_error as the loaders do when the dictionary itself cannot be read; problems
// with the cache alone never throw.  An empty cacheDir: the dictionary is only read.
LoadedDictionary LoadDictionaryCached(const std::string& path, DictionaryFormat format,
                                      const std::string& cacheDir);

} // namespace qm
