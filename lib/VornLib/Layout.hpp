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

// Checks that a member of a host record sits where the host keeps it, and a record's size. Host layouts
// hold 32-bit pointers, so they are checked only where pointers are 32 bits (the DLL and the sim);
// native builds of portable code use only the pointer-free records.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define VORNLIB_HOST_LAYOUT 1
#define VORNLIB_CHECK_OFFSET(record, member, offset) \
    static_assert(offsetof(record, member) == (offset), #record "::" #member " is misplaced")
#define VORNLIB_CHECK_SIZE(record, size) static_assert(sizeof(record) == (size), #record " has the wrong size")
#else
#define VORNLIB_HOST_LAYOUT 0
#define VORNLIB_CHECK_OFFSET(record, member, offset) static_assert(true)
#define VORNLIB_CHECK_SIZE(record, size) static_assert(true)
#endif
