#pragma once
// Every message box of the program goes through here. The window layer installs a presenter
// that shows real boxes; tests install one that answers from a script.

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace torvex {

enum class BoxKind {
    Plain,        // caption "TORVEX", one OK button, no icon
    Error,        // caption "Error", error icon
    Information,  // caption "Information"
    Confirmation, // caption "Confirm", question icon, Yes and No
    ErrorReport,  // caption "TORVEX", error icon: an unexpected error
};

enum class BoxButton { Ok, Cancel, Yes, No };

struct MessageBox {
    BoxKind kind = BoxKind::Plain;
    std::string caption;
    std::string text;
    std::vector<BoxButton> buttons;
    BoxButton defaultButton = BoxButton::Ok;
    BoxButton escapeButton = BoxButton::Ok; // what Esc or closing the box answers
    std::string detail{}; // shown beneath the text in smaller type: the file, the reason, a hint
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual BoxButton present(const MessageBox& box) = 0;
};

// The presenter in use; the previous one is returned so that tests can put it back.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);

inline constexpr const char* ApplicationTitle = "TORVEX";

void showMessage(const std::string& text);
void showMessage(const std::string& text, const std::string& detail);
void showError(const std::string& text);
void showError(const std::string& text, const std::string& detail);
BoxButton showError(const std::string& text, std::initializer_list<BoxButton> buttons);
void showInformation(const std::string& text);
bool confirm(const std::string& text);

// The top-level report of an unexpected error: its text followed by a full stop.
void reportError(const std::string& reason);
void reportException(const std::exception_ptr& error);

} // namespace torvex
