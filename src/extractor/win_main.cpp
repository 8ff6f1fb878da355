// Entry point of the self-extractor. The command line and the show command
// are ignored: everything the program does comes from its payload.
#include <windows.h>

#include "extractor/start_up.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return runProgram(instance);
}
