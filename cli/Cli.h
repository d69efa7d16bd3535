// Cli: the command-line companion quillmesh-cli, as a function that tests can call.
#pragma once

#include "align/DictionaryChoice.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace qm {

// Exit statuses of the command-line tool.
enum CliStatus : int {
    CliOk = 0,
    CliUsage = 1,  // bad arguments; the usage text went to err
    CliFile = 2,   // a file or standard output could not be read or written; the message says which
    CliBinary = 3, // an input file was refused as binary
};

// Where the dictionaries that the automatic choice picks from are installed.
struct DictionaryPlaces {
    std::string dictdDir{kDictdDir};   // the FreeDict dictd files ("freedict-eng-fra.index" ...)
    std::string edictPath{kEdictPath}; // the EDICT file
    // Where the dictionaries read are cached (LoadDictionaryCached); empty: not cached.
    std::string cacheDir;
};

// Runs quillmesh-cli with args (without the program name).  Results written to "-" go to out;
// messages go to err.  out is flushed before returning; when it failed (a full disk, a closed
// descriptor) the status is CliFile and err says so.  Without --dict or --no-dict, the
// aligning commands choose among the dictionaries installed at places.  "-" as the list of
// propose --batch reads in.  Never throws.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const DictionaryPlaces& places = {});

// RunCli with nothing on standard input.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const DictionaryPlaces& places = {});

extern const char* const kCliUsage;

} // namespace qm
