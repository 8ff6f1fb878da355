#include "platform/file_stream_replacement.h"

#include <cstdint>
#include <ctime>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

// Fresh names are tried this often before creation counts as failed: only
// names planted on purpose, or a folder that refuses new files, get there.
constexpr int kNameAttempts = 16;

// "~kvx" and eight hex digits: short, and unlike a name anyone would ship.
HvlText temporaryName(uint32_t number)
{
    static const char digits[] = "0123456789abcdef";
    HvlText name = "~kvx";
    for (int shift = 28; shift >= 0; shift -= 4)
        name += digits[(number >> shift) & 15];
    return name;
}

// Differs between calls and between runs; it need not be secret, since the
// file is created only if the name is free.
uint32_t nextNameNumber()
{
    static uint32_t counter = 0;
    ++counter;
    return (counter * 0x9E3779B9u) ^ static_cast<uint32_t>(std::time(nullptr)) ^
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&counter) >> 4);
}

}  // namespace

HvlReplacementFile::HvlReplacementFile(const HvlText& targetPath, uint32_t attributes)
    : target(targetPath), targetAttributes(attributes)
{
}

HvlReplacementFile::~HvlReplacementFile()
{
    file.close();  // a marked file goes with its handle
    if (!temporary.empty() && !committed && !inPlace) removeFile(temporary);
}

bool HvlReplacementFile::create()
{
    if (targetAttributes != kInvalidAttributes && (targetAttributes & (kAttributeDirectory | kAttributeLink)))
        return false;
    if (targetAttributes == kInvalidAttributes && HvlFileStream::canMarkForDeletion() && createInPlace()) return true;
    HvlText folder = directoryOf(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        HvlText candidate = joinPath(folder, temporaryName(nextNameNumber()));
        if (file.open(candidate, HvlFileStream::kWriteCreateNew)) {
            temporary = candidate;
            deleteMarked = file.setDeleteWhenClosed(true);
            return true;
        }
    }
    return false;
}

// With nothing to replace, the file is written under its own name, marked
// for deletion until the commit: the system removes it on every way out but
// the commit, a killed process included. That spares the temporary name and
// the move, each a search of the whole folder where names are matched
// without regard to case. Fails, creating nothing, where something has
// appeared at the name meanwhile or the mark is refused.
bool HvlReplacementFile::createInPlace()
{
    if (!file.open(target, HvlFileStream::kWriteCreateNew)) return false;
    if (!file.setDeleteWhenClosed(true)) {
        file.close();
        removeFile(target);  // made by this open, so ours
        return false;
    }
    temporary = target;
    inPlace = true;
    deleteMarked = true;
    return true;
}

bool HvlReplacementFile::commit()
{
    if (temporary.empty() || committed) return false;
    if (deleteMarked && !file.setDeleteWhenClosed(false)) return false;
    deleteMarked = false;
    file.close();
    // A file written in place is asked for once more: where folders can be
    // removed while a file in them is open, it may be gone with its data.
    committed =
        inPlace ? pathAttributes(target) != kInvalidAttributes : replaceFile(temporary, target, targetAttributes);
    return committed;
}
