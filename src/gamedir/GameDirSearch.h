#pragma once
// Finding the game's level folder: registry, then the shared configuration file, then the
// user. Plain C++: the main window provides the backup list and the dialog through SearchView.

#include <string>

namespace torvex::gamedir {

class SearchView {
public:
    virtual ~SearchView() = default;
    // Points the backup list at a level folder and refreshes it.
    virtual void showBackupsOf(const std::string& levelDir) = 0;
    // Shows the game directory dialog modally, without presetting it.
    virtual void askForGameDir() = 0;
};

// Runs on every showing of the main window until it has once succeeded.
void searchGameDir(SearchView& view);

} // namespace torvex::gamedir
