/*
 * makeZip appends a header, name and data per item to one string while collecting the matching
 * directory entries in a second. The directory and the end record follow last, since they need
 * offsets and sizes known only by then. Names, CRCs and sizes are written as given, without any
 * check, so a test can describe an archive that contradicts itself.
 */
#pragma once
// Zip archives built byte by byte for tests: any name (hostile ones too), stored or deflated data,
// and a CRC that may lie. Small enough to read at a glance; zlib does the deflating.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

// With only a name and data the item is stored uncompressed with its true CRC and size; the
// optional fields replace those values.
struct ZipItem {
    ZipItem(std::string name, std::string data, bool deflate = false, std::optional<std::uint32_t> storedCrc = {},
            std::optional<std::uint32_t> statedSize = {})
            : name(std::move(name)), data(std::move(data)), deflate(deflate), storedCrc(storedCrc),
              statedSize(statedSize) {}

    std::string name;
    std::string data;
    bool deflate = false;
    std::optional<std::uint32_t> storedCrc;  // written instead of the data's real CRC
    std::optional<std::uint32_t> statedSize; // uncompressed size written instead of the real one
};

namespace zipwriter {

// Low byte first, as zip demands: 0x1234 is written as 34 12. Bits above the low 16 are dropped.
inline void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The negative window size asks zlib for a bare deflate stream without its own header and
// checksum, which is the form zip method 8 holds.
inline std::string rawDeflate(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one call with Z_FINISH can complete the stream;
    // the unused tail is cut off afterwards.
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace zipwriter

// Items keep their order, and duplicate names are written twice. An empty list gives just the
// 22-byte end record, a valid empty archive.
inline std::string makeZip(const std::vector<ZipItem>& items) {
    using namespace zipwriter;
    std::string out;
    std::string directory;
    for (const ZipItem& item : items) {
        // Taken over the unpacked data even when the item is deflated, as the format requires.
        const std::uint32_t crc = item.storedCrc.value_or(static_cast<std::uint32_t>(
                ::crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size()))));
        const std::string packed = item.deflate ? rawDeflate(item.data) : item.data;
        const std::uint32_t size = item.statedSize.value_or(static_cast<std::uint32_t>(item.data.size()));
        // Must be read before the header is appended, since the directory entry points at the
        // header's start. A stored "a.txt" holding "hi" takes 30 + 5 + 2 bytes, so the next item
        // starts at 37.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t method = item.deflate ? 8 : 0;

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, crc);
        // The packed size is the real one even when statedSize lies.
        put32(out, static_cast<std::uint32_t>(packed.size()));
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(item.name.size()));
        put16(out, 0);
        out += item.name;
        out += packed;

        // Repeats the CRC and sizes of the local header, so a false value is the same in both
        // places.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, static_cast<std::uint32_t>(packed.size()));
        put32(directory, size);
        put16(directory, static_cast<std::uint32_t>(item.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += item.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count appears twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    put16(out, static_cast<std::uint32_t>(items.size()));
    put16(out, static_cast<std::uint32_t>(items.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}
