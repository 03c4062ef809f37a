/*
 * Passes each font operation to the host routine at its address, with this object as the routine's
 * this pointer.
 */
#include "VornLib/SWRFont.hpp"
#include <cstddef>
#include "VornLib/HostRoutines.hpp"

namespace VornLib {

void SWRFont::create() {
    // The check sits in a member function because _name is private.
    static_assert(offsetof(SWRFont, _name) == 368);
    hostFunction<void(__thiscall*)(SWRFont*)>(Address::fontCreate)(this);
}

void SWRFont::release() {
    hostFunction<void(__thiscall*)(SWRFont*)>(Address::fontRelease)(this);
}

void SWRFont::setDescription(const FontDescription& description) {
    hostFunction<void(__thiscall*)(SWRFont*, const FontDescription*)>(Address::fontSetDescription)(this, &description);
}

} // namespace VornLib
