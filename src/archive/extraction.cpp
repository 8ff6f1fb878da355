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

bool isNameSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the first leading part of `name` (whole components) that
// already exists below the destination as a link or junction, 0 when there
// is none. Writing through one would reach outside the destination.
size_t linkedPrefixLength(const std::string& destination, const std::string& name)
{
    for (size_t end = 1; end <= name.size(); ++end)
        if ((end == name.size() || isNameSeparator(name[end])) && !isNameSeparator(name[end - 1]) &&
            isLink(joinPath(destination, name.substr(0, end))))
            return end;
    return 0;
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
    for (const std::string& name : names)
        if (!isSafeEntryName(name)) return fail(ReadFailure::kUnsafeEntryName, name);
    return true;
}

bool HvlKVXAFile::extractAll(HvlFileStream& archive) { return walkContents(archive, true); }

bool HvlKVXAFile::test()
{
    if (!openArchive()) return false;
    if (!walkContents(*archiveFile, false)) return false;
    closeArchive();
    return true;
}

// One sequential walk over the block stream of "DATA": extraction writes
// every entry, a test only decodes and checks the files' CRC-32 values.
bool HvlKVXAFile::walkContents(HvlFileStream& archive, bool write)
{
    return guarded([&] {
        if (!archive.seek(payloadOffset)) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
        if (!catalogueLoaded && !loadCatalogue(archive)) return false;
        if (!checkEntryNames()) return false;
        progressTotal = totalSize;
        progressOn = true;
        progressDone = 0;
        progressShown = 0;

        HvlSChunk root;
        attachRoot(root, archive);
        HvlSChunk* data = root.findChild("KVXA")->findChild("DATA");
        if (!archive.seek(data->bodyOffset())) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
        startWalk(archive, true);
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
    copyData(nullptr, entry.size());
    if (fileCrc != entry.crc()) return fail(ReadFailure::kCrcMismatch, names[index]);
    return true;
}

bool HvlKVXAFile::extractEntry(HvlFileStream& archive, size_t index)
{
    const kvxa::EntryRecord& entry = entries[index];
    const std::string& name = names[index];
    std::string path = joinPath(destination, name);
    if (size_t linked = linkedPrefixLength(destination, name)) {
        bool atFile = linked == name.size() && !entry.isFolder();
        return fail(atFile ? ReadFailure::kOutputNotOpen : ReadFailure::kFolderNotCreated,
                    joinPath(destination, name.substr(0, linked)));
    }
    std::string parent = directoryOf(path);
    if (!parent.empty() && !createFolderTree(parent)) return fail(ReadFailure::kFolderNotCreated, parent);
    if (entry.isFolder()) {
        if (!createFolderTree(path)) return fail(ReadFailure::kFolderNotCreated, path);
        setAttributes(makeAbsolute(path), entry.attributes() & kAppliedAttributes);
        return true;
    }
    if (pathExists(path)) {
        int answer = message(kMsgAskOverwrite, path);
        if (answer == 1 || answer == 2) return false;
    }
    message(kMsgExtractingFile, path);
    if (!extractFile(archive, entry, path)) return false;
    message(kMsgFileExtracted, path);
    return true;
}

// Writes one file's contents under a temporary name, checks its CRC-32,
// gives it its time and attributes and only then moves it over `path`. A
// damaged or unfinished file is removed, and an old file at `path` stays.
bool HvlKVXAFile::extractFile(HvlFileStream& archive, const kvxa::EntryRecord& entry, const std::string& path)
{
    HvlReplacementFile replacement(path);
    if (!replacement.create()) return fail(ReadFailure::kOutputNotOpen, path);
    HvlFileStream& file = replacement.stream();
    fileCrc = 0;
    copyData(&file, entry.size());
    if (fileCrc != entry.crc()) return fail(ReadFailure::kCrcMismatch, path);
    file.setLastWriteTime(entry.lastWriteTime());
    file.setAttributes(entry.attributes() & kAppliedAttributes);
    if (!replacement.commit()) return fail(ReadFailure::kOutputNotOpen, path);
    return true;
}
