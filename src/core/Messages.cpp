/*
 * Builds a MessageBox for each kind of message and hands it to the installed presenter, or prints
 * it to stderr when none is installed. reportException rethrows a captured exception only to read
 * its text.
 */
#include "Messages.h"

#include "platform/Error.h"

#include <cstdio>

namespace torvex {

namespace {

// Never deleted here; nullptr selects the stderr fallback in present().
MessagePresenter* g_presenter = nullptr;

BoxButton present(MessageBox box) {
    if (g_presenter == nullptr) {
        // No window layer: still never lose the text.
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        if (!box.detail.empty())
            std::fprintf(stderr, "%s\n", box.detail.c_str());
        // Without a presenter the box's default button is the answer, so confirm() returns true
        // and showError with buttons returns its first button.
        return box.defaultButton;
    }
    return g_presenter->present(box);
}

} // namespace

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

void showMessage(const std::string& text) {
    present({BoxKind::Plain, ApplicationTitle, text, {BoxButton::Ok}});
}

void showMessage(const std::string& text, const std::string& detail) {
    MessageBox box{BoxKind::Plain, ApplicationTitle, text, {BoxButton::Ok}};
    box.detail = detail;
    present(box);
}

void showError(const std::string& text) {
    present({BoxKind::Error, "Error", text, {BoxButton::Ok}});
}

void showError(const std::string& text, const std::string& detail) {
    MessageBox box{BoxKind::Error, "Error", text, {BoxButton::Ok}};
    box.detail = detail;
    present(box);
}

BoxButton showError(const std::string& text, std::initializer_list<BoxButton> buttons) {
    MessageBox box{BoxKind::Error, "Error", text, buttons};
    // An empty list falls back to Ok for both answers; for example {Yes, No, Cancel} gives default
    // Yes and escape Cancel.
    box.defaultButton = box.buttons.empty() ? BoxButton::Ok : box.buttons.front();
    box.escapeButton = box.buttons.empty() ? BoxButton::Ok : box.buttons.back();
    return present(box);
}

void showInformation(const std::string& text) {
    present({BoxKind::Information, "Information", text, {BoxButton::Ok}});
}

bool confirm(const std::string& text) {
    MessageBox box{BoxKind::Confirmation, "Confirm", text, {BoxButton::Yes, BoxButton::No}};
    box.defaultButton = BoxButton::Yes;
    box.escapeButton = BoxButton::No;
    return present(box) == BoxButton::Yes;
}

void reportError(const std::string& reason) {
    // The full stop is appended here, so callers pass the reason without one.
    present({BoxKind::ErrorReport, ApplicationTitle, reason + ".", {BoxButton::Ok}});
}

void reportException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportError(e.what());
    } catch (...) {
        // Anything not derived from std::exception carries no text to show.
        reportError("Unknown error");
    }
}

} // namespace torvex
