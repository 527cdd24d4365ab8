#pragma once
// The options of the SEARCH command and of the search program: words
// separated by blanks, each a switch or NAME=NUMBER, in any case, any
// order; a name may be cut to its first three letters.
//
//   EXACT            branch and bound: proves the shortest length (small matrices)
//   SPR              swap by SPR instead of TBR
//   REPLICATES=n     replicates at most (default: until the hits, at most 100)
//   HITS=n           stop once the best length is reached n times (default 5; 0: no such stop)
//   RATCHET=n        ratchet rounds per replicate (default 10)
//   DRIFT=n          drift cycles per replicate (default 5)
//   SECTORS=n        sectorial rounds per replicate (default: some above 60 taxa)
//   FUSE=0|1         tree fusing between replicates (default 1)
//   TIME=s           stop after s seconds
//   SEED=n           the random seed (default 1)
//   THREADS=n        replicates side by side (default: the program's threads)
//   KEEP=n           trees to keep at most
//   TARGET=n         stop once a replicate reaches length n (or less)

#include <string>
#include <string_view>

#include "arbrix/search/search.h"

namespace arbrix::search {

// False, with the word that is not understood (or has no number) in
// `wrong`, for anything else; the options are then as they were.
bool parseSearchOptions(std::string_view text, SearchOptions& options, std::string& wrong);

// The options as the words that give them, for a report line.
std::string describeSearch(const SearchOptions& o);

}  // namespace arbrix::search
