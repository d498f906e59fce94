// Opens the debug console as the runner does under a debugger, then writes to both reopened
// streams. Wine's C runtime gives no working stream on its console device, so whether the text
// arrives is not judged here; the program must simply get through.
#include "utils.h"

#include <cstdio>

int wmain()
{
    OpenDebugConsole();
    std::fputs("console probe\n", stdout);
    std::fflush(stdout);
    std::fputs("console probe\n", stderr);
    return 0;
}
