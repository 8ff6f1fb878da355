/*
 * Lays out a self-extracting file in one pass: the stub at offset 0, the settings tree right after
 * it, then the archive right after the settings. A package checksum is then computed over the
 * written image, and the offsets and sizes are returned in SfxLayout.
 */
#include "pack/sfx_writer.h"

#include "core/stream.h"
#include "pack/pack_error.h"
#include "pack/package_identity.h"
#include "pack/settings_writer.h"

SfxLayout writeSelfExtractor(HvlStream& out, const std::vector<uint8_t>& stub, const SfxSettings& settings,
                             const std::vector<PackEntry>& entries, const ArchiveWriterOptions& options,
                             const ContentReader& reader)
{
    SfxLayout layout;
    if (!stub.empty() && (!out.seek(0) || out.write(stub.data(), static_cast<uint32_t>(stub.size())) != stub.size()))
        throw PackError("cannot write the stub");
    layout.settingsOffset = stub.size();
    uint64_t settingsSize = writeSettingsTree(out, layout.settingsOffset, settings);
    if (settingsSize == 0) throw PackError("cannot write the settings (a text may be too long)");
    // The archive root starts where the settings tree's padded image ends. For example, a
    // 0x800-byte stub and a 0x100-byte settings image put it at 0x900.
    layout.archiveOffset = layout.settingsOffset + settingsSize;
    // Both root headers must lie wholly inside the scanned region.
    if (layout.archiveOffset + 32 > kPayloadScanLimit)
        throw PackError("the stub and the settings take more than 1 MiB; the archive could not be found");
    const WrittenArchive archive = writeArchive(out, layout.archiveOffset, entries, options, reader);
    layout.totalSize = layout.archiveOffset + archive.imageSize;
    layout.contentBlocks = archive.contentBlocks;
    writePackageChecksum(out, stub, layout.totalSize);
    return layout;
}
