// The self-extractor's settings as a TOML file the author edits:
//
//   [window]     width, height, font_points        integers, 0 to 4294967295
//   [behaviour]  silent, install_wording,          booleans
//                open_document, run_program
//   [texts]      one string per text slot, named by the slot name without its
//                "TXT_" prefix, in lower case: back, next, install_done, ...
//   [package]    icon: the .ico file whose images replace the stub's icon
//   [version]    file_version, product_version: "a.b.c.d"; product_name,
//                company_name, file_description, legal_copyright,
//                original_filename, comments: strings. The table's presence
//                gives the package a version resource.
//
// Every key is optional and takes its built-in value when missing, so an empty
// file is valid. Unknown tables or keys and values of the wrong type are
// errors, reported with the file name and line. A flag is stored as 1 when
// true and 0 when false.
#pragma once

#include <optional>
#include <string>

#include "pack/version_resource.h"
#include "settings/settings_format.h"

// What [package] and [version] ask of the package beyond its settings.
struct PackageConfig {
    std::string icon;  // readConfigFile makes a relative path relative to the file's folder
    std::optional<VersionInfo> version;
};

// Key of a text slot in [texts], e.g. "install_welcome_format".
std::string configTextKey(uint32_t slot);

// `sourceName` only labels the error messages. On failure `error` holds one
// line per problem, "name:line: what is wrong", and `settings` and `package`
// are untouched.
bool parseConfigText(const std::string& text, const std::string& sourceName, SfxSettings& settings,
                     PackageConfig& package, std::string& error);
bool readConfigFile(const std::string& path, SfxSettings& settings, PackageConfig& package, std::string& error);

// A complete, commented file that parseConfigText reads back to `settings`
// exactly. Fails only for a text that is not valid UTF-8, which a TOML file
// cannot carry.
bool emitConfigText(const SfxSettings& settings, std::string& text, std::string& error);
bool writeConfigFile(const std::string& path, const SfxSettings& settings, std::string& error);

// The [version] table for `version`, which parseConfigText reads back.
std::string emitVersionTable(const VersionInfo& version);
