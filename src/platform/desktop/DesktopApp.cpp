#include "platform/desktop/DesktopApp.h"

#include <iostream>

namespace korvex {

int RunDesktop(Scene&, const DesktopOptions&, std::function<std::string()>) {
    std::cerr << "korvex: the window is not available in this build; try --headless\n";
    return 1;
}

}  // namespace korvex
