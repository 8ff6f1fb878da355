/*
 * Builds and reads back a version resource made of nested nodes. Each node is a 6-byte header
 * (total length, value length, type), then a zero-terminated UTF-16 key, then a value, with
 * children on four-byte boundaries. buildVersionResource assembles the tree from the inside out:
 * texts go into a string table under StringFileInfo, beside a VarFileInfo translation, all under a
 * root holding the fixed numeric block. parseVersionResource walks the same layout with readNode
 * and forEachChild, bounding each node by its parent. Both functions map texts to VersionInfo
 * fields through kVersionTextKeys.
 */
#include "pack/version_resource.h"

#include <cstring>

#include "pack/byte_fields.h"
#include "pack/pack_error.h"
#include "platform/text_encoding.h"

namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint32_t kFixedInfoSize = 52;
constexpr uint16_t kBinaryValue = 0, kTextValue = 1;
// U.S. English, Unicode: the one string table and its translation entry.
constexpr char kStringTableKey[] = "040904B0";
// 0x0409 and 1200 (0x04B0) are the two halves of kStringTableKey, so the translation entry names
// the one string table written.
constexpr uint16_t kLanguage = 0x0409, kCodePage = 1200;

// Rounds up to a multiple of 4; for example, 13 becomes 16 and 16 stays 16.
size_t alignUp4(size_t value)
{
    return (value + 3) & ~size_t{3};
}

std::u16string asciiKey(const char* key)
{
    return std::u16string(key, key + std::strlen(key));
}

void appendText(std::vector<uint8_t>& out, const std::u16string& text)
{
    for (char16_t unit : text)
        le::appendU16(out, unit);
    le::appendU16(out, 0);
}

// One node of the version tree: header, key, value, then its children, each
// starting on a four-byte boundary.
std::vector<uint8_t> versionNode(const std::u16string& key, uint16_t type, const std::vector<uint8_t>& value,
                                 uint16_t valueLength, const std::vector<std::vector<uint8_t>>& children = {})
{
    // The six header bytes start as zeros and are filled last, once the node's total size is
    // known.
    std::vector<uint8_t> out(6, 0);
    appendText(out, key);
    out.resize(alignUp4(out.size()));
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
        out.resize(alignUp4(out.size()));
        out.insert(out.end(), child.begin(), child.end());
    }
    // The total must fit the 16-bit length field. Each node checks this itself, so an oversized
    // child is rejected before its parent is built.
    if (out.size() > 0xFFFF) throw PackError("the version texts are too long for a version resource");
    le::storeU16(&out[0], static_cast<uint16_t>(out.size()));
    // The value length is counted in UTF-16 units, terminator included, for text nodes, and in
    // bytes for binary ones (52 for the fixed block, 4 for the translation).
    le::storeU16(&out[2], valueLength);
    le::storeU16(&out[4], type);
    return out;
}

std::vector<uint8_t> textNode(const char* key, const std::string& text)
{
    // An inner NUL would cut the text short when read back, because textValue stops at the first
    // zero unit.
    if (text.find('\0') != std::string::npos)
        throw PackError(std::string("the version text ") + key + " holds a NUL character");
    WideString wide = utf8ToWide(text);
    // An empty result for non-empty input is taken as a failed conversion.
    if (wide.empty() && !text.empty()) throw PackError(std::string("the version text ") + key + " is not UTF-8");
    std::vector<uint8_t> value;
    appendText(value, std::u16string(wide.begin(), wide.end()));
    if (wide.size() + 1 > 0xFFFF) throw PackError("the version texts are too long for a version resource");
    return versionNode(asciiKey(key), kTextValue, value, static_cast<uint16_t>(wide.size() + 1));
}

std::vector<uint8_t> fixedInfo(const VersionInfo& info)
{
    const auto high = [](const VersionNumber& n) { return uint32_t{n.parts[0]} << 16 | n.parts[1]; };
    const auto low = [](const VersionNumber& n) { return uint32_t{n.parts[2]} << 16 | n.parts[3]; };
    std::vector<uint8_t> out;
    for (uint32_t field : {kFixedSignature, 0x00010000u, high(info.fileVersion), low(info.fileVersion),
                           high(info.productVersion), low(info.productVersion),
                           0x3Fu,        // every flag bit is meaningful
                           0u,           // none set: a release build
                           0x00040004u,  // for 32-bit Windows NT
                           1u,           // an application
                           0u, 0u, 0u})
        le::appendU32(out, field);
    return out;
}

// A node read back, bounded by its parent.
struct NodeView {
    std::u16string key;
    uint16_t type;
    // valueAt is the first four-byte boundary after the key's terminator; end is one past the
    // node's last byte, taken from its length field.
    size_t valueAt;
    size_t end;
};

[[noreturn]] void damaged()
{
    throw PackError("the version resource is damaged");
}

NodeView readNode(const std::vector<uint8_t>& bytes, size_t at, size_t limit)
{
    // Rejects a header that would run past the parent's limit, and a length under 6, which could
    // not even hold the header. The key scan below must also finish inside the node.
    if (at + 6 > limit) damaged();
    const uint16_t length = le::loadU16(&bytes[at]);
    if (length < 6 || at + length > limit) damaged();
    NodeView node{{}, le::loadU16(&bytes[at + 4]), 0, at + length};
    size_t p = at + 6;
    for (;; p += 2) {
        if (p + 2 > node.end) damaged();
        const uint16_t unit = le::loadU16(&bytes[p]);
        if (unit == 0) break;
        node.key.push_back(static_cast<char16_t>(unit));
    }
    node.valueAt = alignUp4(p + 2);
    return node;
}

// Calls `visit` for each child of the node whose children start at `from`.
template <class Visit>
void forEachChild(const std::vector<uint8_t>& bytes, size_t from, size_t end, Visit visit)
{
    // Stops once fewer than 6 bytes remain, so padding after the last child is ignored.
    for (size_t at = alignUp4(from); at + 6 <= end;) {
        NodeView child = readNode(bytes, at, end);
        visit(child);
        at = alignUp4(child.end);  // a node is at least 6 bytes: always moves on
    }
}

std::string textValue(const std::vector<uint8_t>& bytes, const NodeView& node)
{
    WideString wide;
    // Reads up to the first zero unit or the node's end, whichever comes first, so a missing
    // terminator is tolerated.
    for (size_t p = node.valueAt; p + 2 <= node.end; p += 2) {
        const uint16_t unit = le::loadU16(&bytes[p]);
        if (unit == 0) break;
        wide.push_back(static_cast<WideUnit>(unit));
    }
    return wideToUtf8(wide);
}

void readStringTable(const std::vector<uint8_t>& bytes, const NodeView& table, VersionInfo& info)
{
    // Each matching child overwrites its field, so with a duplicate key the last one wins; unknown
    // keys are skipped.
    forEachChild(bytes, table.valueAt, table.end, [&](const NodeView& text) {
        for (const VersionTextKey& key : kVersionTextKeys)
            if (text.key == asciiKey(key.resourceKey)) info.*key.field = textValue(bytes, text);
    });
}

VersionNumber numberFrom(uint32_t high, uint32_t low)
{
    VersionNumber n;
    n.parts[0] = static_cast<uint16_t>(high >> 16);
    n.parts[1] = static_cast<uint16_t>(high);
    n.parts[2] = static_cast<uint16_t>(low >> 16);
    n.parts[3] = static_cast<uint16_t>(low);
    return n;
}

}  // namespace

const VersionTextKey kVersionTextKeys[6] = {
    {"product_name", "ProductName", &VersionInfo::productName},
    {"company_name", "CompanyName", &VersionInfo::companyName},
    {"file_description", "FileDescription", &VersionInfo::fileDescription},
    {"legal_copyright", "LegalCopyright", &VersionInfo::legalCopyright},
    {"original_filename", "OriginalFilename", &VersionInfo::originalFilename},
    {"comments", "Comments", &VersionInfo::comments},
};

std::string VersionNumber::text() const
{
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3]);
}

bool VersionNumber::operator==(const VersionNumber& other) const
{
    return std::memcmp(parts, other.parts, sizeof parts) == 0;
}

bool VersionInfo::operator==(const VersionInfo& other) const
{
    if (!(fileVersion == other.fileVersion) || !(productVersion == other.productVersion)) return false;
    for (const VersionTextKey& key : kVersionTextKeys)
        if (this->*key.field != other.*key.field) return false;
    return true;
}

std::optional<VersionNumber> parseVersionNumber(const std::string& text)
{
    VersionNumber number;
    size_t at = 0;
    // Each part must be 1 to 5 digits with a value up to 65535, parts are joined by single dots,
    // and nothing may follow the fourth. For example, "1.2.3.65536" fails on its value, and
    // "1.2.3.123456" stops after five digits and then fails on the leftover digit.
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && (at >= text.size() || text[at++] != '.')) return std::nullopt;
        uint32_t value = 0;
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5)
            value = value * 10 + static_cast<uint32_t>(text[at++] - '0');
        if (at == start || value > 0xFFFF) return std::nullopt;
        number.parts[part] = static_cast<uint16_t>(value);
    }
    if (at != text.size()) return std::nullopt;
    return number;
}

std::vector<uint8_t> buildVersionResource(const VersionInfo& info)
{
    std::vector<std::vector<uint8_t>> texts;
    for (const VersionTextKey& key : kVersionTextKeys)
        if (!(info.*key.field).empty()) texts.push_back(textNode(key.resourceKey, info.*key.field));
    texts.push_back(textNode("FileVersion", info.fileVersion.text()));
    texts.push_back(textNode("ProductVersion", info.productVersion.text()));

    std::vector<uint8_t> translation;
    le::appendU16(translation, kLanguage);
    le::appendU16(translation, kCodePage);
    // Built from the innermost nodes outward, because each node's length field needs its finished
    // children.
    const auto stringTable = versionNode(asciiKey(kStringTableKey), kTextValue, {}, 0, texts);
    const auto stringInfo = versionNode(asciiKey("StringFileInfo"), kTextValue, {}, 0, {stringTable});
    const auto translationNode = versionNode(asciiKey("Translation"), kBinaryValue, translation, 4);
    const auto varInfo = versionNode(asciiKey("VarFileInfo"), kTextValue, {}, 0, {translationNode});
    return versionNode(asciiKey("VS_VERSION_INFO"), kBinaryValue, fixedInfo(info), kFixedInfoSize,
                       {stringInfo, varInfo});
}

VersionInfo parseVersionResource(const std::vector<uint8_t>& bytes)
{
    NodeView root = readNode(bytes, 0, bytes.size());
    // The fixed block must lie wholly inside the root before its fields at offsets 8 to 20 are
    // read.
    if (root.key != asciiKey("VS_VERSION_INFO") || root.valueAt + kFixedInfoSize > root.end) damaged();
    const uint8_t* fixed = &bytes[root.valueAt];
    if (le::loadU32(fixed) != kFixedSignature) damaged();
    VersionInfo info;
    info.fileVersion = numberFrom(le::loadU32(fixed + 8), le::loadU32(fixed + 12));
    info.productVersion = numberFrom(le::loadU32(fixed + 16), le::loadU32(fixed + 20));
    // Only the first child of the first StringFileInfo is read, whatever its language key; later
    // tables are walked but ignored.
    bool tableRead = false;
    forEachChild(bytes, root.valueAt + kFixedInfoSize, root.end, [&](const NodeView& child) {
        if (child.key != asciiKey("StringFileInfo")) return;
        forEachChild(bytes, child.valueAt, child.end, [&](const NodeView& table) {
            if (!tableRead) readStringTable(bytes, table, info);
            tableRead = true;
        });
    });
    return info;
}
