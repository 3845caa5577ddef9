#pragma once
// The wizard's steps: which page comes next, what the step caption says, which play mode the
// main window is set to, which level the player is told to start. Plain C++: the wizard's
// window and the main window are reached through the two interfaces below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvex {

enum class WizardPage {
    GameType, // page1
    Species,  // racepage
    Level,    // levpage
    Done,     // donepage
};

// What the wizard's own window offers the steps.
class WizardView {
public:
    virtual ~WizardView() = default;
    virtual void setStepText(const std::string& text) = 0; // steptext
    virtual void raisePage(WizardPage page) = 0;
    virtual void setBackShown(bool shown) = 0; // prevun
    virtual void setNextShown(bool shown) = 0; // nextun
    virtual int gameTypeIndex() const = 0;     // gametype's item index
    virtual int speciesIndex() const = 0;      // racegroup's item index
    // Replaces the entries of the wizard's levlist and selects entry 0.
    virtual void setLevels(const std::vector<std::string>& names) = 0;
    virtual int selectedLevel() const = 0; // -1 when none
    virtual std::string levelName(int row) const = 0;
    virtual void setDoneTexts(const std::string& copystat, const std::string& levname,
                              const std::string& gameT, const std::string& lev2run) = 0;
};

// What the wizard asks of the main window.
class WizardMainWindow {
public:
    virtual ~WizardMainWindow() = default;
    // RadioGroup1's item index; the same index again rebuilds nothing.
    virtual void setPlayMode(int playMode) = 0;
    virtual std::vector<std::string> levelNames() const = 0; // levlist's entries
    virtual void selectLevel(int row) = 0;                   // levlist's selected index
    // copyimgClick: whether the selected level was copied; throws when LevelDir cannot be
    // entered.
    virtual bool copy() = 0;
    virtual void show() = 0;
};

namespace WizardCodes {

inline constexpr std::uint8_t SinglePlayer = 0;
inline constexpr std::uint8_t Deathmatch = 1;
inline constexpr std::uint8_t Cooperative = 2;

inline constexpr std::uint8_t Marine = 0;
inline constexpr std::uint8_t Predator = 1;
inline constexpr std::uint8_t Alien = 2;

// The codes are not in the order of the radio items.
std::optional<std::uint8_t> gameTypeOfItem(int itemIndex);
std::optional<std::uint8_t> speciesOfItem(int itemIndex);

// RadioGroup1's index for a multiplayer game type or a species.
int playModeOfGameType(std::uint8_t gameType);
int playModeOfSpecies(std::uint8_t species);

struct DoneTexts {
    std::string gameT;
    std::string lev2run;
};
DoneTexts doneTexts(std::uint8_t gameType, std::uint8_t species);

} // namespace WizardCodes

inline constexpr const char* CopiedYes = "YES";
inline constexpr const char* CopiedNo = "NO COULDNT COPY!!!";
inline constexpr const char* FinishedText = "FINSHED"; // the program's own spelling

class WizardFlow {
public:
    // Opening, before the window is shown: back to the game-type page.
    static void openingPage(WizardView& view);
    // The window is being shown.
    void shown() { WizardStep = 1; }
    void next(WizardView& view, WizardMainWindow& main);
    void back(WizardView& view);

    std::int32_t WizardStep = 0;
    std::uint8_t WizardGameType = 0;
    std::uint8_t WizardSpecies = 0;

private:
    void finish(WizardView& view, WizardMainWindow& main);
};

} // namespace torvex
