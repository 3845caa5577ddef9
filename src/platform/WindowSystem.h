#pragma once
// Whether the system's window system is always there (Windows), or a display has to be found
// first (Linux: X, or Wayland).

namespace torvex::platform {

#ifdef _WIN32
inline constexpr bool WindowSystemAlwaysThere = true;
#else
inline constexpr bool WindowSystemAlwaysThere = false;
#endif

} // namespace torvex::platform
