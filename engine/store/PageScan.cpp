/*
 * Recovers key and value rows from the raw bytes of a store file, without going through SQLite.
 * scanProgressPages loads the file, settles the page size, marks the free pages and passes each
 * other page to scanPage, which follows the cell pointers and lets readRecord decide whether a
 * cell holds a row. Lengths and offsets come from a damaged file, so they are checked before use,
 * and a bad one drops just its cell or page. Keys already in the map are kept, so a caller can
 * fill it from a better source first.
 */
#include "engine/store/PageScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rh {

namespace {

// SQLite's file format: a 100-byte header on page 1, then b-tree pages. The rows of a
// WITHOUT ROWID table sit in index b-tree pages, whole records in leaf and interior cells.
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kDefaultPageSize = 4096;
constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kIndexLeaf = 0x0a;
constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;  // far beyond any progress file

// A bounds-checked view of one page.
class Bytes {
public:
    Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] std::size_t size() const { return size_; }
    // Subtracting only once at is known to lie within the view keeps the check from wrapping
    // round.
    [[nodiscard]] std::optional<std::uint64_t> bigEndian(std::size_t at, std::size_t width) const {
        if (at > size_ || width > size_ - at) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | data_[at + i];
        return value;
    }
    // SQLite's varint: 7 bits a byte, high bit set while more follow, the ninth byte whole.
    [[nodiscard]] std::optional<std::uint64_t> varint(std::size_t& at) const {
        // at moves past the bytes read, so successive calls read successive numbers. The bytes
        // 0x81 0x00 give (1 << 7) | 0 = 128.
        std::uint64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= size_) return std::nullopt;
            const unsigned char byte = data_[at++];
            if (i == 8) return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7f);
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    // Unlike the readers above this checks nothing, so the caller must have checked the offset and
    // the length it goes on to read.
    [[nodiscard]] const unsigned char* at(std::size_t offset) const { return data_ + offset; }

private:
    const unsigned char* data_;
    std::size_t size_;
};

// Types 8 and 9 stand for the values 0 and 1 and take no bytes in the body. Types 1 to 6 index the
// width table, so type 5 reads 6 bytes.
std::optional<std::int64_t> integerOfType(const Bytes& record, std::size_t at, std::uint64_t type) {
    static constexpr std::size_t kWidths[] = {0, 1, 2, 3, 4, 6, 8};
    if (type == 8) return 0;
    if (type == 9) return 1;
    if (type < 1 || type > 6) return std::nullopt;
    const std::size_t width = kWidths[type];
    const auto raw = record.bigEndian(at, width);
    if (!raw) return std::nullopt;
    // Sign-extend from width bytes.
    const unsigned shift = static_cast<unsigned>(64 - 8 * width);
    // The single byte 0xff is shifted up by 56 and back down as a signed number, which gives -1
    // rather than 255.
    return static_cast<std::int64_t>(*raw << shift) >> shift;
}

// Types 8 and 9 must give 0 here, or readRecord's exact size check would refuse rows holding 0 or
// 1.
std::size_t integerWidth(std::uint64_t type) {
    static constexpr std::size_t kWidths[] = {0, 1, 2, 3, 4, 6, 8};
    return type < 7 ? kWidths[type] : 0;
}

// One record of exactly (text key, whole-number value), else nothing.
bool readRecord(const Bytes& record, std::string& key, std::int32_t& value) {
    std::size_t at = 0;
    const auto headerSize = record.varint(at);
    if (!headerSize || *headerSize > record.size()) return false;
    const auto keyType = record.varint(at);
    const auto valueType = record.varint(at);
    // The header must end right after the second type; a record with a third column fails here.
    if (!keyType || !valueType || at != *headerSize) return false;
    const bool text = *keyType >= 13 && (*keyType & 1) == 1;
    const bool wholeNumber = (*valueType >= 1 && *valueType <= 6) || *valueType == 8 || *valueType == 9;
    if (!text || !wholeNumber) return false;
    // A key type of 23 means (23 - 13) / 2 = 5 bytes of text.
    const std::uint64_t keySize = (*keyType - 13) / 2;
    const std::size_t body = static_cast<std::size_t>(*headerSize);
    // The first test bounds keySize, so the sum after it cannot overflow. Demanding the exact size
    // weeds out stray bytes that merely resemble a record.
    if (keySize > record.size() - body || body + keySize + integerWidth(*valueType) != record.size()) return false;
    const auto number = integerOfType(record, body + static_cast<std::size_t>(keySize), *valueType);
    if (!number) return false;
    // The outputs are written only after the last check, so a refused record leaves them as they
    // were.
    key.assign(reinterpret_cast<const char*>(record.at(body)), static_cast<std::size_t>(keySize));
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
    return true;
}

// headerAt is where the b-tree header starts, but cell offsets count from the start of the page,
// so the whole page is passed even for page 1.
std::size_t scanPage(const Bytes& page, std::size_t headerAt, std::size_t usable, KeyMap& out) {
    const auto type = page.bigEndian(headerAt, 1);
    if (!type || (*type != kIndexLeaf && *type != kIndexInterior)) return 0;
    const bool interior = *type == kIndexInterior;
    const auto cells = page.bigEndian(headerAt + 3, 2);
    // An interior page has a 4-byte child page number at the end of its header, hence 12 bytes
    // instead of 8. Its cells start with one too, which is skipped below.
    const std::size_t pointers = headerAt + (interior ? 12 : 8);
    if (!cells || pointers + 2 * *cells > usable) return 0;
    // Larger payloads spill to overflow pages; progress rows never do.
    const std::size_t mostLocal = (usable - 12) * 64 / 255 - 23;
    std::size_t added = 0;
    for (std::size_t i = 0; i < *cells; ++i) {
        const auto offset = page.bigEndian(pointers + 2 * i, 2);
        if (!offset || *offset >= usable) continue;
        std::size_t at = static_cast<std::size_t>(*offset) + (interior ? 4 : 0);
        // Ending the view at usable keeps a varint from running into the reserved tail of the
        // page.
        const Bytes cell(page.at(0), usable);
        const auto payload = cell.varint(at);
        // With 4096 usable bytes mostLocal is 1002. A longer payload would continue on another
        // page, so its bytes here are not a whole record.
        if (!payload || *payload > mostLocal || *payload > usable - std::min(at, usable)) continue;
        std::string key;
        std::int32_t value = 0;
        if (!readRecord(Bytes(page.at(at), static_cast<std::size_t>(*payload)), key, value)) continue;
        // When a key turns up twice, the copy found first stays and the later one is not counted.
        if (out.try_emplace(std::move(key), value).second) ++added;
    }
    return added;
}

// Free pages keep what they last held: old versions of rows that must not come back.
std::vector<bool> freePages(const std::vector<unsigned char>& bytes, std::size_t pageSize) {
    const std::size_t pages = bytes.size() / pageSize;
    std::vector<bool> free(pages + 1, false);
    const Bytes header(bytes.data(), kHeaderSize);
    std::uint64_t trunk = header.bigEndian(32, 4).value_or(0);
    // A damaged list may loop or point outside the file. Stopping at a page already marked ends a
    // loop, and the range test keeps the index valid.
    for (std::size_t hops = 0; trunk >= 1 && trunk <= pages && !free[trunk] && hops < pages; ++hops) {
        free[trunk] = true;
        const Bytes page(bytes.data() + (trunk - 1) * pageSize, pageSize);
        // The stated count is capped at what fits after the two leading numbers: 1022 entries on a
        // 4096-byte page.
        const std::uint64_t leaves = std::min<std::uint64_t>(page.bigEndian(4, 4).value_or(0), pageSize / 4 - 2);
        for (std::uint64_t i = 0; i < leaves; ++i) {
            const std::uint64_t leaf = page.bigEndian(8 + 4 * i, 4).value_or(0);
            if (leaf >= 1 && leaf <= pages) free[leaf] = true;
        }
        trunk = page.bigEndian(0, 4).value_or(0);
    }
    return free;
}

}  // namespace

std::size_t scanProgressPages(const std::filesystem::path& file, KeyMap& out) {
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec || fileSize < kHeaderSize || fileSize > kLargestFile) return 0;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(fileSize));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return 0;

    // The header's page size when the header is still there, else SQLite's default.
    std::size_t pageSize = kDefaultPageSize;
    std::size_t reserved = 0;
    // Sixteen bytes are compared, so the terminating zero of the literal counts as part of the
    // signature.
    const bool header = std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
    if (header) {
        const std::size_t stated = (std::size_t{bytes[16]} << 8) | bytes[17];
        // The two-byte field cannot hold 65536, so the format writes 1 for it.
        const std::size_t size = stated == 1 ? 65536 : stated;
        if (size >= 512 && (size & (size - 1)) == 0) pageSize = size;
        reserved = bytes[20];
    }
    // SQLite needs at least 480 usable bytes a page, so a larger reserve is taken as damage and
    // ignored. This also keeps the subtractions in scanPage from going below zero.
    if (reserved >= pageSize - 480) reserved = 0;
    const std::size_t usable = pageSize - reserved;
    // Without an intact header the free list cannot be trusted either, so every whole page is
    // scanned.
    const std::vector<bool> free = header ? freePages(bytes, pageSize) : std::vector<bool>{};
    std::size_t added = 0;
    // Pages are numbered from 1, and a cut-off page at the end of the file is left out.
    for (std::size_t number = 1; number * pageSize <= bytes.size(); ++number) {
        if (number < free.size() && free[number]) continue;
        const Bytes page(bytes.data() + (number - 1) * pageSize, pageSize);
        added += scanPage(page, number == 1 ? kHeaderSize : 0, usable, out);
    }
    return added;
}

}  // namespace rh
