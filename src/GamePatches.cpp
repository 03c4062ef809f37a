#include "GamePatches.hpp"
#include <windows.h>
#include <cstdio>
#include "Trial/TrialBase.hpp"

namespace GamePatches {
namespace {

namespace A = VornLib::Address;

constexpr HostAddress filesystemJump = 0x40D1FB;
constexpr HostAddress filesystemCompare = 0x40D245;
constexpr HostAddress filesystemBranch = 0x40D27A; // nine bytes, to 0x40D282
constexpr HostAddress counterHitCheck1 = 0x47ABB7;
constexpr HostAddress counterHitCheck2 = 0x47ABC3;
constexpr HostAddress inputUpdateCall = 0x40A45D;

std::uint8_t savedFilesystemBytes[11];
bool filesystemPatchApplied = false;
bool counterHitOnlyPatchApplied = false;
HostAddress savedInputUpdate = 0;

std::uint8_t* code(HostAddress address) { return reinterpret_cast<std::uint8_t*>(address); }

// Lifts the code section's protection for the lifetime of the object, then flushes.
class CodeWrite {
public:
    explicit CodeWrite(DWORD protection) {
        VirtualProtect(reinterpret_cast<void*>(A::codeRangeBegin), A::codeRangeSize, protection, &_previous);
    }
    ~CodeWrite() {
        DWORD ignored;
        VirtualProtect(reinterpret_cast<void*>(A::codeRangeBegin), A::codeRangeSize, _previous, &ignored);
        FlushInstructionCache(GetCurrentProcess(), nullptr, 0);
    }
    CodeWrite(const CodeWrite&) = delete;
    CodeWrite& operator=(const CodeWrite&) = delete;

private:
    DWORD _previous = 0;
};

} // namespace

void applyFilesystemPatch() {
    if (filesystemPatchApplied) {
        return;
    }
    filesystemPatchApplied = true;
    std::puts("Apply filesystem patch");
    savedFilesystemBytes[0] = *code(filesystemJump);
    savedFilesystemBytes[1] = *code(filesystemCompare);
    std::memcpy(savedFilesystemBytes + 2, code(filesystemBranch), 9);
    CodeWrite write(PAGE_EXECUTE_READWRITE);
    *code(filesystemJump) = 0xEB;
    *code(filesystemCompare) = 0x1C;
    code(filesystemBranch)[0] = 0x74;
    code(filesystemBranch)[1] = 0x91;
    std::memset(code(filesystemBranch + 2), 0x90, 7);
}

void removeFilesystemPatch() {
    if (!filesystemPatchApplied) {
        return;
    }
    filesystemPatchApplied = false;
    std::puts("Remove filesystem patch");
    CodeWrite write(PAGE_EXECUTE_READWRITE);
    *code(filesystemJump) = savedFilesystemBytes[0];
    *code(filesystemCompare) = savedFilesystemBytes[1];
    std::memcpy(code(filesystemBranch), savedFilesystemBytes + 2, 9);
}

void applyCounterHitOnlyPatch() {
    if (counterHitOnlyPatchApplied) {
        return;
    }
    counterHitOnlyPatchApplied = true;
    std::puts("Apply counter hit only patch");
    CodeWrite write(PAGE_EXECUTE_READWRITE);
    const std::uint16_t nops = 0x9090;
    std::memcpy(code(counterHitCheck1), &nops, 2);
    std::memcpy(code(counterHitCheck2), &nops, 2);
}

void removeCounterHitOnlyPatch() {
    if (!counterHitOnlyPatchApplied) {
        return;
    }
    counterHitOnlyPatchApplied = false;
    std::puts("Remove counter hit only patch");
    CodeWrite write(PAGE_EXECUTE_READWRITE);
    const std::uint8_t first[] = {0x75, 0x1E};
    const std::uint8_t second[] = {0x75, 0x12};
    std::memcpy(code(counterHitCheck1), first, 2);
    std::memcpy(code(counterHitCheck2), second, 2);
}

bool isFilesystemPatchApplied() { return filesystemPatchApplied; }
bool isCounterHitOnlyPatchApplied() { return counterHitOnlyPatchApplied; }

void installInputHook() {
    std::puts("Hooked !");
    CodeWrite write(PAGE_EXECUTE_WRITECOPY);
    savedInputUpdate = redirectCall(inputUpdateCall, &onInputUpdate);
}

void __thiscall onInputUpdate(VornLib::InputObject* input) {
    reinterpret_cast<void(__thiscall*)(VornLib::InputObject*)>(savedInputUpdate)(input);
    if (!currentTrial) {
        return;
    }
    if (input == VornLib::hostRef<VornLib::InputObject*>(A::rightInputSource)) {
        input->keys = currentTrial->getDummyInputs();
    } else if (input == VornLib::hostRef<VornLib::InputObject*>(A::leftInputSource)) {
        currentTrial->editPlayerInputs(input->keys);
    }
}

HostAddress redirectCall(HostAddress address, HostAddress target) {
    std::int32_t previous;
    std::memcpy(&previous, code(address + 1), 4);
    std::int32_t displacement = static_cast<std::int32_t>(static_cast<std::uint32_t>(target - (address + 5)));
    std::memcpy(code(address + 1), &displacement, 4);
    return static_cast<HostAddress>(address + 5 + static_cast<HostAddress>(static_cast<std::intptr_t>(previous)));
}

HostAddress writeNearCall(HostAddress address, HostAddress target) {
    *code(address) = 0xE8;
    return redirectCall(address, target);
}

HostAddress writeNearJump(HostAddress address, HostAddress target) {
    *code(address) = 0xE9;
    return redirectCall(address, target);
}

} // namespace GamePatches
