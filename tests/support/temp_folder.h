// A fresh folder under the system's temporary folder for one test, removed
// with everything in it (read-only files included) when the object goes.
// Paths are UTF-8 text, as the program's own code takes them.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<unsigned> counter{0};
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (;;) {
            std::string leaf = "kvx-test-" + std::to_string(stamp) + "-" + std::to_string(counter++);
            folder = base / leaf;
            if (std::filesystem::create_directory(folder, error)) break;
            if (error) break;
        }
        std::u8string text = folder.u8string();
        utf8Path.assign(text.begin(), text.end());
    }

    ~TempFolder()
    {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(folder, error);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // UTF-8, in the system's own separators.
    const std::string& path() const { return utf8Path; }
    const std::filesystem::path& fsPath() const { return folder; }

private:
    std::filesystem::path folder;
    std::string utf8Path;
};
