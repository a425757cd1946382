// The runner: the desktop application, or -headless offscreen.
#include "Platform/Platform_Main.h"

int main(int argc, char** argv) { return RunnerMain(argc, argv); }
