#include "extractor/load_settings.h"

#include <memory>

#include "archive/kvxa_file.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

// The settings tree found by scanning the file's first MiB. The reads stay
// within the body sizes the chunk headers give.
bool readSettings(HvlKVXAFile& reader, HvlFileStream& file, SfxSettings& settings)
{
    const int64_t offset = reader.findChunkInFile(file, "KVXS");
    if (offset < 0) return false;
    const uint64_t size = file.fileSize();
    const uint64_t start = static_cast<uint64_t>(offset);
    return start <= size && readSettingsTree(file, start, size - start, settings);
}

// Whether the archive behind the settings needs a key; its header's faults
// reach the user through showMessage.
bool readArchiveFlag(HvlKVXAFile& reader, bool& enciphered)
{
    reader.setProgressCallback(recordProgress);
    reader.setMessageCallback(showMessage);
    return locateProgramArchive(reader) && reader.readEncipheredFlag(enciphered);
}

}  // namespace

bool loadSettings()
{
    return loadSettingsFrom(moduleFileName(), programFilesFolder());
}

bool loadSettingsFrom(const HvlText& path, const HvlText& programFiles)
{
    if (!programFile.open(path, HvlFileStream::kReadExisting)) return false;
    std::unique_ptr<HvlKVXAFile> reader(new HvlKVXAFile);
    SfxSettings settings;
    if (!readSettings(*reader, programFile, settings)) return false;
    resolveSettingsTexts(settings, programFiles);

    // The texts are needed before the archive check: its messages use them.
    sfxSettings = settings;
    defaultDestination = settings.texts[TXT_DEFAULT_DESTINATION];
    bool enciphered = false;
    if (!readArchiveFlag(*reader, enciphered)) return false;
    archiveEnciphered = enciphered ? 1 : 0;
    keyMode = kKeyNone;
    enteredPassword.clear();
    enteredKeyFile.clear();
    return true;
}
