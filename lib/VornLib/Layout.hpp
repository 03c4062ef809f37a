#pragma once
// Helpers for mirroring host records: a field placed at a fixed byte offset inside an anonymous union.
#include <cstddef>
#include <cstdint>

// VORNLIB_FIELD(offset, type, name): one member of a host record at its byte offset.
#define VORNLIB_FIELD(offset, type, name) \
    struct {                              \
        std::uint8_t _pad_##name[offset]; \
        type name;                        \
    };

// Check that a member of a host record sits where the host keeps it.
#define VORNLIB_CHECK_OFFSET(record, member, offset) \
    static_assert(offsetof(record, member) == (offset), #record "::" #member " is misplaced")
