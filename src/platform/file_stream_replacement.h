// A file written under a temporary name beside the one it is meant to
// replace, and moved over it only when complete. The temporary file is
// created new (an existing name or link is never opened), so whatever
// already stands at either name is never written through; a file that is
// not committed is removed again. Where the system can, it is marked for
// deletion until the commit, so that it goes even when the process is ended
// while writing; there, a file with nothing to replace is written under its
// own name instead, under the same mark.
#pragma once

#include "core/text.h"

#include "platform/file_stream.h"

class HvlReplacementFile {
public:
    // `targetAttributes`: what pathAttributes reported for the target just
    // before (kInvalidAttributes when nothing stands there).
    HvlReplacementFile(const HvlText& targetPath, uint32_t targetAttributes);
    ~HvlReplacementFile();
    HvlReplacementFile(const HvlReplacementFile&) = delete;
    HvlReplacementFile& operator=(const HvlReplacementFile&) = delete;

    // Creates the temporary file in the target's folder. Fails when a folder
    // or a link stands at the target or no fresh name could be created.
    bool create();
    HvlFileStream& stream() { return file; }
    const HvlText& temporaryPath() const { return temporary; }
    // Closes the file and moves it over the target (see replaceFile), or
    // keeps it where it was written in place.
    bool commit();

private:
    HvlText target;
    uint32_t targetAttributes;
    HvlText temporary;
    HvlFileStream file;
    bool committed = false;
    bool deleteMarked = false;
    bool inPlace = false;  // written under the target's own name

    bool createInPlace();
};
