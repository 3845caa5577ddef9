#pragma once
// The skin chooser: lists the skin folders, shows the selected skin's description, previews a
// skin on the main window, makes it current (OK) or goes back to the skin selected when the
// dialog was shown (Cancel).

#include "platform/shellopen.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace torvex {

class PictureBox;

class Tskinform : public QDialog {
    Q_OBJECT
public:
    // What the dialog asks of the rest of the program; tests replace the shell.
    struct Services {
        std::string folder; // the program's writable folder, with its trailing separator
        std::function<int(const std::string&, platform::LaterResult)> shellOpen;
        QWidget* skinnedWindow = nullptr; // the main window, which skins are applied to
        static Services standard();
    };

    explicit Tskinform(Services services = Services::standard(), QWidget* parent = nullptr);

    // Controls.
    QGroupBox* GroupBox1 = nullptr; // "Skins:"
    QListWidget* skinlist = nullptr;
    QPushButton* preview = nullptr;
    QPushButton* Button1 = nullptr;  // "Get New Skins"
    QGroupBox* GroupBox2 = nullptr;  // "Selected Skin Properties:"
    QListWidget* ListBox2 = nullptr; // the property names beside skindata
    QListWidget* skindata = nullptr;
    QListWidget* skindirlist = nullptr;
    QPushButton* Button4 = nullptr; // OK
    QPushButton* Button5 = nullptr; // Cancel

    // The list index selected when the dialog was last shown; -1 for none.
    int SavedSkinIndex = 0;

    // Handlers.
    void FormShow();
    void skinlistClick();
    void previewClick();
    void Button1Click();
    void Button4Click();
    void Button5Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void useDesktopColours();
    std::string skinFolder() const;
    std::string whyNoneSelected(const std::string& skinsFolder) const;
    void applySkin();
    void selectRow(int row);
    int selectedRow() const;
    void keepShownPictures();
    void putBackShownPictures();

    Services m_services;
    std::string m_listedFolder; // the folder the hidden folder list has read
    std::string m_listError;    // why it could not be read, when it could not
    // What Cancel goes back to when nothing was selected at show time.
    std::string m_shownSkin;
    std::vector<std::pair<PictureBox*, QPixmap>> m_shownPictures;
};

extern Tskinform* skinform;

} // namespace torvex
