#pragma once
// The level wizard: game type, species (single player only), level, and a summary page. It
// does no file work of its own: it sets the main window's play mode, copies its level list,
// and runs the main window's copy.

#include "wizard/WizardFlow.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace torvex {

class PictureBox;
class RadioGroup;

class Twizard : public QDialog, public WizardView {
    Q_OBJECT
public:
    // What the wizard asks of the rest of the program.
    struct Services {
        // The main window it drives, and shows again when it closes.
        std::unique_ptr<WizardMainWindow> mainWindow;
    };

    explicit Twizard(Services services, QWidget* parent = nullptr);
    ~Twizard() override;

    // The opening's first steps, before the window is shown: the game-type page.
    void showFirstPage();

    // Step counter and the two codes (WizardStep, WizardGameType, WizardSpecies).
    const WizardFlow& state() const { return m_flow; }

    // Controls.
    PictureBox* Image1 = nullptr; // the background picture
    QLabel* steptext = nullptr;
    PictureBox* minbut = nullptr;
    PictureBox* quitbut = nullptr;
    PictureBox* prevun = nullptr;
    PictureBox* prevpressed = nullptr;
    PictureBox* nextun = nullptr;
    PictureBox* nextpressed = nullptr;
    PictureBox* cancelunpressed = nullptr;
    PictureBox* cancelpressed = nullptr;
    QFrame* page1 = nullptr;
    QFrame* racepage = nullptr;
    QFrame* levpage = nullptr;
    QFrame* donepage = nullptr;
    RadioGroup* gametype = nullptr;
    RadioGroup* racegroup = nullptr;
    QListWidget* levlist = nullptr;
    QLabel* copystat = nullptr;
    QLabel* levname = nullptr;
    QLabel* gameT = nullptr;
    QLabel* lev2run = nullptr;

    // Handlers.
    void FormShow();
    void FormClose();
    void nextbClick();
    void backbClick();
    void cancelunpressedClick();
    void quitbutClick();
    void minbutClick();
    void nextunMouseDown(Qt::MouseButton button);
    void nextunMouseUp(Qt::MouseButton button);
    void prevunMouseDown(Qt::MouseButton button);
    void prevunMouseUp(Qt::MouseButton button);
    void cancelunpressedMouseDown(Qt::MouseButton button);
    void cancelunpressedMouseUp(Qt::MouseButton button);

    // WizardView
    void setStepText(const std::string& text) override;
    void raisePage(WizardPage page) override;
    void setBackShown(bool shown) override;
    void setNextShown(bool shown) override;
    int gameTypeIndex() const override;
    int speciesIndex() const override;
    void setLevels(const std::vector<std::string>& names) override;
    int selectedLevel() const override;
    std::string levelName(int row) const override;
    void setDoneTexts(const std::string& copystatText, const std::string& levnameText,
                      const std::string& gameTText, const std::string& lev2runText) override;

public slots:
    // Every way of closing (Cancel, the close hot spot, the window system) ends here.
    void done(int result) override;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildGameTypePage();
    void buildSpeciesPage();
    void buildLevelPage();
    void buildDonePage();
    void nameControls();
    QFrame* makePage(const char* name, const QStringList& instruction);
    void makeInstructionMemo(QGroupBox* frame, const QString& text);
    void layOutTexts();
    void setLabelText(QLabel* label, const std::string& text);

    // A value label placed after its caption, on the caption's baseline.
    struct CaptionedValue {
        QLabel* caption;
        QLabel* value;
        int top;
        QFont font;
    };
    std::vector<CaptionedValue> m_captionedValues;
    std::vector<std::pair<QGroupBox*, QString>> m_instructions;
    bool m_textsLaidOut = false;

    WizardFlow m_flow;
    Services m_services;
    bool m_shownBefore = false;
};

extern Twizard* wizard;

} // namespace torvex
