/*
 * Reads and writes the self-extractor's settings as a TOML file. parseConfigText parses the text
 * with toml++, starts from the built-in settings and lets readRoot hand each known table to its
 * reader; the readers check every value and store it through a member pointer or a text slot, and
 * every problem goes into one Problems list. Nothing reaches the caller's settings or package
 * unless no problem was found. readConfigFile adds reading the file and placing the icon path
 * beside it. emitConfigText and emitVersionTable go the other way, writing every key with its hint
 * above it, after checking that each text is valid UTF-8.
 */
#include "config_file.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "pack/default_texts.h"
#include "utf8_path.h"
#include "whole_file.h"

namespace {

// Ties a TOML key to a uint32_t field of SfxInfo and to the comment written above it, so the same
// tables drive reading and writing.
struct InfoKey {
    const char* name;
    uint32_t SfxInfo::*field;
    const char* hint;
};

const InfoKey windowKeys[] = {
    {"width", &SfxInfo::windowWidth, "Width of the window in pixels."},
    {"height", &SfxInfo::windowHeight, "Height of the window in pixels."},
    {"font_points", &SfxInfo::fontPoints, "Size of the window's font in points."},
};

// Behaviour flags are kept as 0 or 1 in uint32_t fields and written back as true or false.
const InfoKey behaviourKeys[] = {
    {"silent", &SfxInfo::silent,
     "Unpack at once into default_destination, without showing the wizard\n"
     "# (not possible for password-protected files)."},
    {"install_wording", &SfxInfo::installWording,
     "Use the install_* texts and dest_label_alt in place of their plain versions."},
    {"open_document", &SfxInfo::openDocument, "After unpacking, open texts.document."},
    {"run_program", &SfxInfo::runProgram, "After unpacking, start texts.program."},
};

// The comment written above each text's key.
const char* const textHints[] = {
#define KVX_TEXT_SLOT_COMMENT(name, english, comment) comment,
    KVX_TEXT_SLOTS(KVX_TEXT_SLOT_COMMENT)
#undef KVX_TEXT_SLOT_COMMENT
};
// One hint per text slot, in slot order, so textHints[slot] belongs to configTextKey(slot).
static_assert(std::size(textHints) == kSfxTextCount);

// Problems found while reading, reported together in line order.
class Problems {
public:
    // Each problem is tied to the source line of the key that caused it.
    void add(const toml::key& key, const std::string& what) { list.emplace_back(key.source().begin.line, what); }
    bool empty() const { return list.empty(); }
    std::string text(const std::string& sourceName)
    {
        // Sorting puts the problems in line order whatever order the tables were walked in; a
        // stable sort keeps problems on one line in the order they were found.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (const auto& [line, what] : list)
            out += sourceName + ":" + std::to_string(line) + ": " + what + "\n";
        // Drops the last newline: two problems give "a.toml:3: ...\na.toml:7: ..." with nothing
        // after.
        if (!out.empty()) out.pop_back();
        return out;
    }

private:
    std::vector<std::pair<toml::source_index, std::string>> list;
};

// Names a node's type for error messages; any type not listed gives "nothing".
const char* typeName(const toml::node& node)
{
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a floating-point number";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        default:
            return "nothing";
    }
}

std::string quotedKey(const std::string& section, const toml::key& key)
{
    // Section "window" and key height give 'window.height'.
    return "'" + section + "." + std::string(key.str()) + "'";
}

template <size_t N>
const InfoKey* findInfoKey(const InfoKey (&keys)[N], std::string_view name)
{
    for (const InfoKey& key : keys)
        if (name == key.name) return &key;
    return nullptr;
}

void readWindow(const toml::table& table, SfxInfo& info, Problems& problems)
{
    // Each key is checked for name, type and range; a bad key adds a problem and leaves its field
    // unchanged, and the remaining keys are still read.
    for (auto&& [key, node] : table) {
        const InfoKey* known = findInfoKey(windowKeys, key.str());
        const std::string name = quotedKey("window", key);
        if (!known) {
            problems.add(key, "unknown key " + name);
        } else if (!node.is_integer()) {
            problems.add(key, name + " must be an integer, not " + typeName(node));
        } else {
            const int64_t value = node.as_integer()->get();
            // Only values that fit uint32_t are kept; -1 or 5000000000 are reported.
            if (value < 0 || value > int64_t{UINT32_MAX})
                problems.add(key, name + " must be between 0 and 4294967295, not " + std::to_string(value));
            else
                info.*(known->field) = static_cast<uint32_t>(value);
        }
    }
}

void readBehaviour(const toml::table& table, SfxInfo& info, Problems& problems)
{
    for (auto&& [key, node] : table) {
        const InfoKey* known = findInfoKey(behaviourKeys, key.str());
        const std::string name = quotedKey("behaviour", key);
        if (!known)
            problems.add(key, "unknown key " + name);
        else if (!node.is_boolean())
            problems.add(key, name + " must be true or false, not " + typeName(node));
        else
            info.*(known->field) = node.as_boolean()->get() ? 1 : 0;
    }
}

bool findTextKey(std::string_view name, uint32_t& slot)
{
    for (uint32_t i = 0; i < kSfxTextCount; ++i) {
        if (name == configTextKey(i)) {
            slot = i;
            return true;
        }
    }
    return false;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void readTexts(const toml::table& table, SfxTextTable& texts, Problems& problems)
{
    for (auto&& [key, node] : table) {
        uint32_t slot = 0;
        const std::string name = quotedKey("texts", key);
        // An unknown key gets a hint when, lower-cased and without a leading "txt_", it names a
        // slot: a key 'TXT_X' is pointed to 'x' when x is a text key.
        if (!findTextKey(key.str(), slot)) {
            std::string lower = lowerCase(key.str());
            // rfind with position 0 tests for the prefix only.
            if (lower.rfind("txt_", 0) == 0) lower.erase(0, 4);
            std::string hint;
            if (findTextKey(lower, slot)) hint = " (text keys are lower case without TXT_: '" + lower + "')";
            problems.add(key, "unknown key " + name + hint);
        } else if (!node.is_string()) {
            problems.add(key, name + " must be a string, not " + typeName(node));
        } else {
            // Any string is stored as given, empty ones included.
            texts[slot] = node.as_string()->get();
        }
    }
}

void readPackage(const toml::table& table, PackageConfig& package, Problems& problems)
{
    for (auto&& [key, node] : table) {
        const std::string name = quotedKey("package", key);
        // 'icon' is the only key and must be a non-empty string; the path is kept as written here
        // and readConfigFile places it beside the file.
        if (key.str() != "icon")
            problems.add(key, "unknown key " + name + "; the known key is 'icon'");
        else if (!node.is_string() || node.as_string()->get().empty())
            problems.add(key, name + " must be the path of an .ico file, not " + typeName(node));
        else
            package.icon = node.as_string()->get();
    }
}

void readVersionNumber(const toml::key& key, const toml::node& node, VersionNumber& number, Problems& problems)
{
    const std::string name = quotedKey("version", key);
    // A node that is not a string is treated like a string that does not parse; the message quotes
    // the string or names the type.
    const std::optional<VersionNumber> parsed =
        node.is_string() ? parseVersionNumber(node.as_string()->get()) : std::nullopt;
    if (parsed)
        number = *parsed;
    else
        problems.add(key, name + " must be four numbers from 0 to 65535 joined by dots, like \"1.2.0.0\", not " +
                              (node.is_string() ? "\"" + node.as_string()->get() + "\"" : typeName(node)));
}

void readVersion(const toml::table& table, PackageConfig& package, Problems& problems)
{
    // emplace makes package.version present even for an empty [version] table, which giveIdentity
    // takes as a request for a version resource.
    VersionInfo& version = package.version.emplace();
    for (auto&& [key, node] : table) {
        const std::string name = quotedKey("version", key);
        const VersionTextKey* text = nullptr;
        // The loop keeps the last match among kVersionTextKeys.
        for (const VersionTextKey& candidate : kVersionTextKeys)
            if (key.str() == candidate.configKey) text = &candidate;
        // The two version numbers are handled before the text keys.
        if (key.str() == "file_version") {
            readVersionNumber(key, node, version.fileVersion, problems);
        } else if (key.str() == "product_version") {
            readVersionNumber(key, node, version.productVersion, problems);
        } else if (!text) {
            problems.add(key, "unknown key " + name);
        } else if (!node.is_string()) {
            problems.add(key, name + " must be a string, not " + typeName(node));
        } else if (node.as_string()->get().find('\0') != std::string::npos) {
            // A NUL inside the string is refused.
            problems.add(key, name + " must not hold a NUL character");
        } else {
            version.*text->field = node.as_string()->get();
        }
    }
}

struct LoadedConfig {
    SfxSettings settings;
    PackageConfig package;
};

void readRoot(const toml::table& root, LoadedConfig& loaded, Problems& problems)
{
    using SectionReader = void (*)(const toml::table&, LoadedConfig&, Problems&);
    struct Section {
        const char* name;
        SectionReader read;
    };
    // Each lambda passes its reader only the part of LoadedConfig that reader fills.
    static const Section sections[] = {
        {"window", [](const toml::table& t, LoadedConfig& c, Problems& p) { readWindow(t, c.settings.info, p); }},
        {"behaviour", [](const toml::table& t, LoadedConfig& c, Problems& p) { readBehaviour(t, c.settings.info, p); }},
        {"texts", [](const toml::table& t, LoadedConfig& c, Problems& p) { readTexts(t, c.settings.texts, p); }},
        {"package", [](const toml::table& t, LoadedConfig& c, Problems& p) { readPackage(t, c.package, p); }},
        {"version", [](const toml::table& t, LoadedConfig& c, Problems& p) { readVersion(t, c.package, p); }},
    };
    for (auto&& [key, node] : root) {
        const std::string name(key.str());
        const Section* section = nullptr;
        for (const Section& candidate : sections)
            if (name == candidate.name) section = &candidate;
        // An unknown root entry is worded as a table or as a key, depending on what the node is.
        if (!section)
            problems.add(key, "unknown " +
                                  std::string(node.is_table() ? "table [" + name + "]" : "key '" + name + "'") +
                                  "; the known tables are [window], [behaviour], [texts], [package] and [version]");
        else if (!node.is_table())
            problems.add(key, "'" + name + "' must be a table, not " + typeName(node));
        else
            section->read(*node.as_table(), loaded, problems);
    }
}

// TOML files are UTF-8 throughout; this is the check the parser would make.
bool isValidUtf8(const std::string& text)
{
    // Walks the text one sequence at a time; the lead byte decides how many continuation bytes
    // follow (1 to 3) and which of its bits start the code point.
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        size_t extra;
        uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07;
        } else {
            return false;
        }
        // text.size() - i - 1 is the bytes after the lead; fewer than extra means a sequence cut
        // off at the end.
        if (text.size() - i - 1 < extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, code points above U+10FFFF and surrogates; E0 80 80 decodes to
        // 0, which is below 0x800, and is refused.
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A TOML basic string on one line: every control character is escaped, so
// line ends and tabs survive exactly and the file stays readable.
std::string basicString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<uint8_t>(c)));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// With flags set, a nonzero value is written as true and zero as false; otherwise the number is
// written.
void emitInfoKeys(std::string& out, const InfoKey* keys, size_t count, const SfxInfo& info, bool flags)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t value = info.*(keys[i].field);
        out += std::string("# ") + keys[i].hint + "\n" + keys[i].name + " = ";
        out += flags ? (value ? "true" : "false") : std::to_string(value);
        out += "\n";
    }
}

}  // namespace

std::string configTextKey(uint32_t slot)
{
    const char* name = sfxTextSlotName(slot);
    if (!name) return std::string();
    // Skips the four-character prefix and lower-cases the rest: "TXT_X" gives "x". An unknown slot
    // gives an empty key.
    return lowerCase(name + 4);  // drop "TXT_"
}

bool parseConfigText(const std::string& text, const std::string& sourceName, SfxSettings& settings,
                     PackageConfig& package, std::string& error)
{
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& failure) {
        const toml::source_position& at = failure.source().begin;
        // A syntax error is reported as file:line:column followed by the parser's description.
        error = sourceName + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                std::string(failure.description());
        return false;
    }
    // Starting from the built-in settings means any key left out keeps its built-in value; the
    // results move into settings and package only when no problem was found, so on failure both
    // stay untouched.
    LoadedConfig loaded{defaultSfxSettings(), {}};
    Problems problems;
    readRoot(root, loaded, problems);
    if (!problems.empty()) {
        error = problems.text(sourceName);
        return false;
    }
    settings = std::move(loaded.settings);
    package = std::move(loaded.package);
    return true;
}

bool readConfigFile(const std::string& path, SfxSettings& settings, PackageConfig& package, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes) != WholeFileRead::Done) {
        error = "cannot read the settings file '" + path + "'";
        return false;
    }
    // The file's bytes are taken as text unchanged.
    if (!parseConfigText(std::string(bytes.begin(), bytes.end()), path, settings, package, error)) return false;
    // The icon lies beside the file that names it, wherever kvx runs. The
    // names are UTF-8 whatever the system's code page.
    if (!package.icon.empty())
        package.icon = utf8FromPath(pathFromUtf8(path).parent_path() / pathFromUtf8(package.icon));
    return true;
}

bool emitConfigText(const SfxSettings& settings, std::string& text, std::string& error)
{
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot) {
        // Every text is checked before anything is built, so either the whole text is produced or
        // none of it.
        if (!isValidUtf8(settings.texts[slot])) {
            error = "text '" + configTextKey(slot) + "' is not valid UTF-8 and cannot be written to a TOML file";
            return false;
        }
    }
    std::string out =
        "# Settings of a self-extractor. Any key may be left out: it then keeps its\n"
        "# built-in value, so an empty file gives the built-in settings.\n"
        "\n[window]\n";
    emitInfoKeys(out, windowKeys, std::size(windowKeys), settings.info, false);
    out += "\n[behaviour]\n";
    emitInfoKeys(out, behaviourKeys, std::size(behaviourKeys), settings.info, true);
    out += "\n[texts]\n";
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        out += std::string("# ") + textHints[slot] + "\n" + configTextKey(slot) + " = " +
               basicString(settings.texts[slot]) + "\n";
    text = std::move(out);
    return true;
}

bool writeConfigFile(const std::string& path, const SfxSettings& settings, std::string& error)
{
    std::string text;
    // The file is written only when emitting succeeded.
    if (!emitConfigText(settings, text, error)) return false;
    if (!writeWholeFile(path, text)) {
        error = "cannot write the settings file '" + path + "'";
        return false;
    }
    return true;
}

std::string emitVersionTable(const VersionInfo& version)
{
    std::string out =
        "\n[version]\n"
        "# File and product version shown in the file's properties: four numbers a.b.c.d.\n"
        "file_version = \"" +
        version.fileVersion.text() +
        "\"\n"
        "product_version = \"" +
        version.productVersion.text() +
        "\"\n"
        "# Texts of the file's properties; an empty one is left out.\n";
    // The texts follow in kVersionTextKeys order, each as a one-line basic string.
    for (const VersionTextKey& key : kVersionTextKeys)
        out += std::string(key.configKey) + " = " + basicString(version.*key.field) + "\n";
    return out;
}
