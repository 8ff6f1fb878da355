// Entry point of the self-extractor. The command line and the show command
// are ignored: everything the program does comes from its payload.
#include <objbase.h>
#include <windows.h>

#include "extractor/driver_state.h"
#include "extractor/start_up.h"
#include "extractor/worker_thread.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The folder browser and the shell's document opening run on this
    // thread and need COM, in a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int exitCode = runProgram(instance);
    // A key file still being hashed when the window closed is let finish;
    // its result is dropped. Nothing is killed.
    keyCheckThread.stop();
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
