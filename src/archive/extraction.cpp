// Extraction: every entry of the catalogue recreated under the destination
// folder, file contents pulled in order from the block stream of "DATA".
#include "archive/entry_name.h"
#include "archive/kvxa_file.h"
#include "archive/message_codes.h"
#include "core/chunk.h"
#include "platform/file_stream.h"
#include "platform/file_stream_replacement.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

// The attributes an entry may give what it creates; the stored word's other
// bits are ignored.
constexpr uint32_t kAppliedAttributes = kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

// Whether a name has a component boundary right after its first `length`
// characters.
bool endsComponent(const HvlText& name, size_t length)
{
    return length == name.size() || isEntryNameSeparator(name[length]);
}

// Length of the longest run of whole leading components that `name` shares
// with `folder`.
size_t sharedComponents(const HvlText& folder, const HvlText& name)
{
    size_t shared = 0;
    for (size_t i = 0; i <= folder.size() && i <= name.size(); ++i) {
        if (endsComponent(folder, i) && endsComponent(name, i) && i > 0) shared = i;
        if (i == folder.size() || i == name.size()) break;
        bool same = folder[i] == name[i] || (isEntryNameSeparator(folder[i]) && isEntryNameSeparator(name[i]));
        if (!same) break;
    }
    return shared;
}

// The folder part of an entry name.
HvlText folderOfName(const HvlText& name)
{
    for (size_t i = name.size(); i > 0; --i)
        if (isEntryNameSeparator(name[i - 1])) return name.substr(0, i - 1);
    return HvlText();
}

bool isFolderAttributes(uint32_t attributes)
{
    return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) && !(attributes & kAttributeLink);
}

}  // namespace

bool HvlKVXAFile::extract()
{
    if (!openArchive()) return false;
    if (!extractAll(*archiveFile)) return false;
    closeArchive();
    return true;
}

// Every name is checked before anything is created, so a hostile archive
// writes nothing at all; a test refuses the same names, so that it never
// passes an archive the extraction would refuse.
bool HvlKVXAFile::checkEntryNames()
{
    for (const HvlText& name : names)
        if (!isSafeEntryName(name)) return fail(ReadFailure::kUnsafeEntryName, name);
    return true;
}

bool HvlKVXAFile::extractAll(HvlFileStream& archive)
{
    return walkContents(archive, true);
}

bool HvlKVXAFile::test()
{
    // A catalogue loaded by the caller (to count entries, say) is used as it
    // is rather than read and decoded a second time.
    if (catalogueLoaded ? !archiveReady() : !openArchive()) return false;
    if (!walkContents(*archiveFile, false)) return false;
    closeArchive();
    return true;
}

// One sequential walk over the block stream of "DATA": extraction writes
// every entry, a test only decodes and checks the files' CRC-32 values.
bool HvlKVXAFile::walkContents(HvlFileStream& archive, bool write)
{
    return guarded([&] {
        if (!archive.seek(payloadOffset)) return stop(ReadFailure::kArchiveUnreadable);
        if (!catalogueLoaded && !loadCatalogue(archive)) return false;
        if (!checkEntryNames()) return false;
        progressTotal = totalSize;
        progressOn = true;
        progressDone = 0;
        progressShown = 0;

        HvlSChunk root;
        if (!attachRoot(root, archive)) return false;
        HvlSChunk* tree = root.findChild("KVXA");
        HvlSChunk* data = tree ? tree->findChild("DATA") : nullptr;
        if (!data) return stop(ReadFailure::kChunkTreeDamaged);
        if (!archive.seek(data->bodyOffset())) return stop(ReadFailure::kArchiveUnreadable);
        readyFolder.clear();
        destinationReady = false;
        if (!startWalk(archive, true)) return false;
        BlockWalkEnd walkEnd(pipeline);
        for (size_t i = 0; i < entries.size(); ++i)
            if (!(write ? extractEntry(archive, i) : testEntry(archive, i))) return false;
        return true;
    });
}

bool HvlKVXAFile::testEntry(HvlFileStream& archive, size_t index)
{
    const kvxa::EntryRecord& entry = entries[index];
    if (entry.isFolder()) return true;
    fileCrc = 0;
    if (!copyData(nullptr, entry.size())) return false;
    if (fileCrc != entry.crc()) return fail(ReadFailure::kCrcMismatch, names[index]);
    return true;
}

bool HvlKVXAFile::extractEntry(HvlFileStream& archive, size_t index)
{
    const kvxa::EntryRecord& entry = entries[index];
    const HvlText& name = names[index];
    HvlText path = joinPath(destination, name);
    if (entry.isFolder()) {
        if (!prepareFolder(name)) return false;
        setAttributes(makeAbsolute(path), entry.attributes() & kAppliedAttributes);
        return true;
    }
    if (!prepareFolder(folderOfName(name))) return false;
    // In a folder this walk made, only files of this walk can stand, and
    // one in the way is replaced at the move; asking would cost a search of
    // the whole folder on systems that match names without regard to case.
    uint32_t old = readyFolderIsNew ? kInvalidAttributes : pathAttributes(path);
    if (old != kInvalidAttributes) {
        // A link at the file's own name would be written through.
        if (old & (kAttributeLink | kAttributeDirectory)) return fail(ReadFailure::kOutputNotOpen, path);
        int answer = message(kMsgAskOverwrite, path);
        if (answer == 1 || answer == 2) return false;
    }
    message(kMsgExtractingFile, path);
    if (!extractFile(archive, entry, path, old)) return false;
    message(kMsgFileExtracted, path);
    return true;
}

// Makes the folder `relative` (below the destination, empty for the
// destination itself) ready to take files: an existing component that is a
// link or junction stops the unpack, as writing through it would reach
// outside the destination, and missing ones are made. Components shared
// with the folder made ready before are not asked again: files come folder
// by folder, and every question costs a system call.
bool HvlKVXAFile::prepareFolder(const HvlText& relative)
{
    if (!destinationReady) {
        bool existed = pathAttributes(destination) != kInvalidAttributes;
        if (!createFolderTree(destination)) return fail(ReadFailure::kFolderNotCreated, destination);
        destinationReady = true;
        readyFolder.clear();
        readyFolderIsNew = !existed;
    }
    if (relative == readyFolder) return true;
    bool parentIsNew = false;  // below a folder made here, nothing can stand yet
    bool made = false;         // the last component was made here
    for (size_t end = sharedComponents(readyFolder, relative) + 1; end <= relative.size(); ++end) {
        if (!endsComponent(relative, end) || isEntryNameSeparator(relative[end - 1])) continue;
        HvlText path = joinPath(destination, relative.substr(0, end));
        uint32_t attributes = parentIsNew ? kInvalidAttributes : pathAttributes(path);
        if (attributes == kInvalidAttributes) {
            parentIsNew = true;
            // Another process may have made it meanwhile; what counts is
            // that a plain folder stands there now.
            made = createFolder(path);
            if (!made && !isFolderAttributes(pathAttributes(path))) return fail(ReadFailure::kFolderNotCreated, path);
        } else if (!isFolderAttributes(attributes)) {
            return fail(ReadFailure::kFolderNotCreated, path);
        } else {
            made = false;
        }
    }
    readyFolder = relative;
    readyFolderIsNew = made;
    return true;
}

// Writes one file's contents under a temporary name, checks its CRC-32,
// gives it its time and attributes and only then moves it over `path`. A
// damaged or unfinished file is removed, and an old file at `path` stays.
bool HvlKVXAFile::extractFile(HvlFileStream& archive, const kvxa::EntryRecord& entry, const HvlText& path,
                              uint32_t oldAttributes)
{
    HvlReplacementFile replacement(path, oldAttributes);
    if (!replacement.create()) return fail(ReadFailure::kOutputNotOpen, path);
    HvlFileStream& file = replacement.stream();
    fileCrc = 0;
    if (!copyData(&file, entry.size())) return false;
    if (fileCrc != entry.crc()) return fail(ReadFailure::kCrcMismatch, path);
    file.setWriteTimeAndAttributes(entry.lastWriteTime(), entry.attributes() & kAppliedAttributes);
    if (!replacement.commit()) return fail(ReadFailure::kOutputNotOpen, path);
    return true;
}
