#pragma once
#include <string>

// True when a pack-relative path could leave the pack folder: a component that Windows resolves to
// ".." (".." itself, or with trailing dots or blanks), a rooted path, or any colon (drive letters,
// streams). Both separators count.
bool isPathUnsafe(const std::string& path);
