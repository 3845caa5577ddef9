#pragma once

#include <cstdint>
#include <functional>

namespace torvex::platform {

// Lets a borderless window be moved by its background: when the system asks what lies under
// the mouse and its standard answer is the client area, a point that `isBackground` accepts
// is answered as the title bar, so the system moves the window.
//
// `message` is the native message a toolkit hands over (a MSG on Windows); `isBackground`
// gets the point in the window's client pixels. Returns true, with the answer in `result`,
// when the message was answered; false leaves the message to the toolkit. Only Windows asks
// this way: elsewhere it always returns false and the window moves itself.
bool answerBackgroundHitTest(void* message, std::intptr_t* result,
                             const std::function<bool(int x, int y)>& isBackground);

} // namespace torvex::platform
