// A reader wired to record every message and progress report, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/kvxa_file.h"
#include "archive/message_codes.h"
#include "platform/file_stream.h"

struct ReaderLog {
    std::vector<std::pair<uint32_t, std::string>> messages;
    std::vector<uint64_t> progress;
    uint64_t lastProgressTotal = 0;
    int overwriteAnswer = 0;

    bool has(uint32_t code) const
    {
        for (const auto& m : messages)
            if (m.first == code) return true;
        return false;
    }
    // The messages that are neither notices nor the overwrite question.
    std::vector<std::pair<uint32_t, std::string>> errors() const
    {
        std::vector<std::pair<uint32_t, std::string>> found;
        for (const auto& m : messages)
            if (m.first != kMsgExtractingFile && m.first != kMsgFileExtracted && m.first != kMsgAskOverwrite)
                found.push_back(m);
        return found;
    }
    size_t count(uint32_t code) const
    {
        size_t n = 0;
        for (const auto& m : messages)
            n += m.first == code;
        return n;
    }
};

class LoggedReader : public HvlKVXAFile {
public:
    LoggedReader()
    {
        setCallbackContext(&log);
        setMessageCallback(onMessage);
        setProgressCallback(onProgress);
    }

    // Reads `archive` through a stream of its own, opened here; a file that
    // cannot be opened leaves the stream closed for the reader to report.
    void useArchive(const std::string& archive)
    {
        archiveStream.open(archive, HvlFileStream::kReadExisting);
        setArchiveFile(archiveStream);
        setArchivePath(archive);
    }

    // Archive file, payload offset and destination in one step.
    void configure(const std::string& archive, uint64_t offset, const std::string& destinationFolder = std::string())
    {
        useArchive(archive);
        setPayloadOffset(offset);
        setDestination(destinationFolder);
    }

    // Scans `path` through a stream opened for this scan only.
    int64_t findChunkIn(const std::string& path, const std::string& tag)
    {
        HvlFileStream file;
        file.open(path, HvlFileStream::kReadExisting);
        return findChunkInFile(file, tag);
    }

    ReaderLog log;
    HvlFileStream archiveStream;

private:
    static int onMessage(uint32_t code, const HvlText& argument, HvlKVXAFile* reader)
    {
        ReaderLog* log = static_cast<ReaderLog*>(reader->getCallbackContext());
        log->messages.emplace_back(code, argument);
        return code == kMsgAskOverwrite ? log->overwriteAnswer : 0;
    }

    static int onProgress(uint64_t done, uint64_t total, HvlKVXAFile* reader)
    {
        ReaderLog* log = static_cast<ReaderLog*>(reader->getCallbackContext());
        log->progress.push_back(done);
        log->lastProgressTotal = total;
        return 1;
    }
};
