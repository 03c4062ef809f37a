#pragma once
// Version strings of packs and of the program, and the compatibility text of a pack.
#include <cstdint>
#include <string>
#include <vector>
#include "Common/Version.hpp"

// ownVersion (Common/Version) is also the default "min_version" of a pack.

// Major, minor and build packed as ((major << 8 | minor) << 16 | build), unsigned so that majors of
// 128 and above still order above the smaller ones. A minor above 255 or a build above 65535 spills
// into the field above it. Throws std::invalid_argument for a number that cannot be read and
// std::out_of_range("invalid string position") when the major or the minor ends the string.
std::uint32_t parseVersion(const std::string& version);

// 1 for "alpha ", 2 for "beta ", 3 (a release) otherwise.
int versionStage(const std::string& version);

// Whether ownVersion satisfies the required version. Throws std::invalid_argument for an unknown prefix
// and passes on the errors of parseVersion.
bool isVersionSupported(const std::string& required);

// Classification of one short name of a pack's "characters": sets swrMissing (to swrDataMissing) for an
// SWR character, adds an unknown name to missingCharacters once, does nothing for an available one.
void classifyCharacter(const std::string& name, bool swrDataMissing, bool& swrMissing,
                       std::vector<std::string>& missingCharacters);

// The red text of a pack that cannot be played; requiredVersion null when the version is not the cause.
std::string compatibilityErrorText(bool swrMissing, const std::vector<std::string>& missingCharacters,
                                   const std::string* requiredVersion, bool vorn2Found);
