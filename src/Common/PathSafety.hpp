#pragma once
#include <optional>
#include <string>

// True when a pack-relative path could leave the pack folder: a component that Windows resolves to
// ".." (".." itself, or with trailing dots or blanks), a rooted path, or any colon (drive letters,
// streams). Both separators count.
bool isPathUnsafe(const std::string& path);

// When path names a file inside packFolder (the folder as the pack gives it, with or without a final
// separator), the rest of path after it; nothing otherwise. The folder is compared as Windows compares
// names (ASCII case folded, "/" and "\" alike, whole folder names only) and the rest must pass
// isPathUnsafe, so "..", a second drive or a stream cannot lead out of it.
std::optional<std::string> pathInsidePack(const std::string& path, const std::string& packFolder);
