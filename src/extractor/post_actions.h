// After a successful unpack: open the configured document with the shell,
// then start the configured program from the destination folder. Nothing is
// asked, waited for or reported.
#pragma once

// Does nothing unless the unpack succeeded. Leaves the destination folder as
// the process's current folder.
void runPostExtractionActions();
