#pragma once
// The host's map of the files packed in its data archives, at 0x8A0078.
//
// The layout below is this library's own reading and has not been checked against the real game:
// a balanced tree in the layout of the host's standard map (a header word, the head node, the element
// count), whose head node marks the ends (isNil set; its parent is the root) and whose element nodes
// carry the file's path in the game's data as a C string ("data/character/reimu/stand000.cv2").
// The host simulation lays the map out the same way.
#include <cstdint>
#include <vector>
#include "VornLib/Address.hpp"
#include "VornLib/HostTree.hpp"
#include "VornLib/Layout.hpp"

namespace VornLib {

namespace Address {
inline constexpr HostAddress packedFiles = 0x8A0078;
}

struct PackedFileNode {
    PackedFileNode* left;
    PackedFileNode* parent;
    PackedFileNode* right;
    std::uint8_t color;
    std::uint8_t isNil;
    std::uint8_t _padding[2];
    const char* path;
    std::uint32_t _value; // the host's record of the file; not read
};

struct PackedFileMap {
    void* _unused;
    PackedFileNode* head;
    std::uint32_t count;

    // The paths in tree order. Stops at count paths, and never follows more links than the count
    // allows, so that a map that is still being built cannot loop.
    std::vector<const char*> paths() const {
        std::vector<const char*> result;
        walkHostTree(head, count, [&](const PackedFileNode* node) {
            if (node->path == nullptr) {
                return false;
            }
            result.push_back(node->path);
            return true;
        });
        return result;
    }
};
VORNLIB_CHECK_OFFSET(PackedFileNode, isNil, 13);
VORNLIB_CHECK_OFFSET(PackedFileNode, path, 16);
VORNLIB_CHECK_SIZE(PackedFileMap, 12);

inline PackedFileMap& packedFiles = hostRef<PackedFileMap>(Address::packedFiles);

} // namespace VornLib
