// Loads the libraries named on its command line by name alone, with the
// system's default search. The end-to-end tests run it beside planted
// libraries to show that the search would find them there.
#include <windows.h>

int main(int argc, char** argv)
{
    int missing = 0;
    for (int i = 1; i < argc; ++i)
        if (!LoadLibraryA(argv[i])) ++missing;
    return missing;
}
