#include "GameDirSearch.h"

// Filled in with the game directory search.

namespace torvex::gamedir {

void searchGameDir(SearchView&) {}

} // namespace torvex::gamedir
