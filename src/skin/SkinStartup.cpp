#include "SkinStartup.h"

// Filled in with skin loading; until then the window keeps its built-in pictures.

namespace torvex::skin {

void startupSkinStep(QWidget&) {}

} // namespace torvex::skin
