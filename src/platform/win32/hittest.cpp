/*
 * Turns a WM_NCHITTEST that the default handling places in the client area into a caption hit
 * wherever the callback calls the point background, so dragging there moves the window.
 */
#include "platform/hittest.h"

#include <windows.h>

#include <windowsx.h>

namespace torvex::platform {

bool answerBackgroundHitTest(void* message, std::intptr_t* result,
                             const std::function<bool(int x, int y)>& isBackground) {
    const auto* msg = static_cast<const MSG*>(message);
    if (msg == nullptr || msg->message != WM_NCHITTEST)
        return false;
    const LRESULT standard = DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (standard != HTCLIENT)
        return false;
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    // The hit point arrives in screen coordinates, so it is converted before the callback sees it;
    // any refusal leaves the standard answer.
    if (!ScreenToClient(msg->hwnd, &point) || !isBackground(point.x, point.y))
        return false;
    *result = HTCAPTION;
    return true;
}

} // namespace torvex::platform
