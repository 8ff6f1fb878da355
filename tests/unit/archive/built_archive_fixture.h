// A temporary folder holding one hand-built archive and an extraction box.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "archive_builder.h"
#include "platform/paths.h"
#include "reader_harness.h"
#include "support/temp_folder.h"

class BuiltArchiveTest : public ::testing::Test {
protected:
    std::string archivePath() const { return joinPath(temp.path(), "archive.bin"); }
    // The box is the only thing an extraction may touch; the destination
    // inside it does not exist beforehand.
    std::string box() const { return joinPath(temp.path(), "box"); }
    std::string destination() const { return joinPath(box(), "out"); }
    std::string extracted(const std::string& name) const { return joinPath(destination(), name); }

    BuiltArchive write(const ArchiveRecipe& recipe)
    {
        BuiltArchive built = buildArchive(recipe);
        writeFile(archivePath(), built.bytes);
        return built;
    }

    void configure(LoggedReader& reader, const BuiltArchive& built) const
    {
        reader.configure(archivePath(), built.payloadOffset, destination());
    }

    // Names of everything in the temporary folder, recursively, relative.
    std::vector<std::string> everything() const
    {
        std::vector<std::string> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(temp.fsPath())) {
            std::u8string text = item.path().lexically_relative(temp.fsPath()).generic_u8string();
            found.emplace_back(text.begin(), text.end());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    TempFolder temp;
};
