#pragma once
// Addresses the program opens or shows. Host names under the reserved example domain until the
// project has its own.

namespace torvex::links {

inline constexpr const char* HomePage = "www.torvex.example.org";
// Short enough for the skin chooser's 177-pixel column of values.
inline constexpr const char* SupportAddress = "torvex@example.org";
// The skins download page is the home page's host followed by this path.
inline constexpr const char* SkinsPath = "/Torvex/Skins";
// The default skin's sample creator address: a placeholder mailbox at a placeholder provider.
inline constexpr const char* SampleEmail = "you@mail.example.com";

} // namespace torvex::links
