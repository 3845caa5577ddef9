/*
 * Steps the wizard's pages through WizardView and drives the main window through WizardMainWindow,
 * with free functions turning radio indices into codes, codes into play-mode indices and the
 * closing summary texts. shown() must set WizardStep to 1 before next() or back(). next() acts on
 * the current step and then increments it; back() decrements it. Single player goes game type,
 * species, level, done (steps 1 to 3). Multiplayer skips species and finishes at step 2.
 */
#include "WizardFlow.h"

namespace torvex {

namespace WizardCodes {

// Items 1 and 2 give codes 2 and 1, so item order differs from code order. Any other index gives
// nullopt, and the caller then keeps its previous code.
std::optional<std::uint8_t> gameTypeOfItem(int itemIndex) {
    switch (itemIndex) {
    case 0:
        return SinglePlayer;
    case 1:
        return Cooperative;
    case 2:
        return Deathmatch;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> speciesOfItem(int itemIndex) {
    switch (itemIndex) {
    case 0:
        return Marine;
    case 1:
        return Alien;
    case 2:
        return Predator;
    default:
        return std::nullopt;
    }
}

// Any code other than Cooperative gives 4, so Deathmatch gives 4 and Cooperative gives 3.
int playModeOfGameType(std::uint8_t gameType) {
    return gameType == Cooperative ? 3 : 4;
}

// Alien, like any unknown code, falls through to index 0.
int playModeOfSpecies(std::uint8_t species) {
    switch (species) {
    case Marine:
        return 1;
    case Predator:
        return 2;
    default:
        return 0;
    }
}

// The game type is tested first, so species only shapes the single-player texts.
DoneTexts doneTexts(std::uint8_t gameType, std::uint8_t species) {
    if (gameType == Deathmatch)
        return {"Deathmatch", "Deathmatch Jockey"};
    if (gameType == Cooperative)
        return {"Cooperative", "Coop Jockey"};
    // The suffix goes onto a fresh "SINGLE PLAYER" each time, so runs never pile them up.
    const std::string singlePlayer = "SINGLE PLAYER";
    switch (species) {
    case Alien:
        return {singlePlayer + " (Alien)", "Temple - Alien Mis 1"};
    case Predator:
        return {singlePlayer + " (Pred)", "Waterfall - Pred Mis 1"};
    default:
        return {singlePlayer + " (Mar)", "Derelict - Marine Mis 1"};
    }
}

} // namespace WizardCodes

void WizardFlow::openingPage(WizardView& view) {
    view.setStepText("Step 1 Choose Game Type");
    view.setNextShown(true);
    view.setBackShown(false);
    view.raisePage(WizardPage::GameType);
}

// Each case sets the play mode before reading levelNames, so the list copied into the view is read
// after the mode change. Example, single player: Next at step 1 shows species, at step 2 shows
// levels, at step 3 finishes, leaving WizardStep at 4.
void WizardFlow::next(WizardView& view, WizardMainWindow& main) {
    switch (WizardStep) {
    case 1:
        if (const auto code = WizardCodes::gameTypeOfItem(view.gameTypeIndex()))
            WizardGameType = *code;
        if (WizardGameType == WizardCodes::SinglePlayer) {
            view.setStepText("Step 2 Choose Species");
            view.raisePage(WizardPage::Species);
            view.setBackShown(true);
        } else {
            view.setStepText("Step 2 Choose Level");
            view.raisePage(WizardPage::Level);
            view.setBackShown(true);
            main.setPlayMode(WizardCodes::playModeOfGameType(WizardGameType));
            view.setLevels(main.levelNames());
        }
        break;
    case 2:
        if (WizardGameType != WizardCodes::SinglePlayer) {
            finish(view, main);
        } else {
            view.setStepText("Step 3 Choose Level");
            if (const auto code = WizardCodes::speciesOfItem(view.speciesIndex()))
                WizardSpecies = *code;
            main.setPlayMode(WizardCodes::playModeOfSpecies(WizardSpecies));
            view.setLevels(main.levelNames());
            view.raisePage(WizardPage::Level);
        }
        break;
    case 3:
        finish(view, main);
        break;
    default:
        break;
    }
    // Not reached when the copy threw: the level page stays, and Next finishes again.
    ++WizardStep;
}

// The row goes to the main window before copy() so the copy acts on the wizard's choice. With no
// selection (-1), the level name is empty. If copy() throws, the caption already reads
// FinishedText.
void WizardFlow::finish(WizardView& view, WizardMainWindow& main) {
    view.setStepText(FinishedText);
    const int row = view.selectedLevel();
    main.selectLevel(row);
    const bool copied = main.copy();
    const WizardCodes::DoneTexts texts = WizardCodes::doneTexts(WizardGameType, WizardSpecies);
    view.setDoneTexts(copied ? CopiedYes : CopiedNo, row >= 0 ? view.levelName(row) : "",
                      texts.gameT, texts.lev2run);
    view.setBackShown(false);
    view.setNextShown(false);
    view.raisePage(WizardPage::Done);
}

// Step 3 only arises in single player, where Back stays shown. The decrement runs even when no
// page changed.
void WizardFlow::back(WizardView& view) {
    switch (WizardStep) {
    case 2:
        view.setStepText("Step 1 Choose Game Type");
        view.raisePage(WizardPage::GameType);
        view.setBackShown(false);
        break;
    case 3:
        view.raisePage(WizardPage::Species);
        view.setStepText("Step 2 Choose Species");
        break;
    default:
        break;
    }
    --WizardStep;
}

} // namespace torvex
