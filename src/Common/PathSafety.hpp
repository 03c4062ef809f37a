#pragma once
#include <functional>
#include <optional>
#include <string>

// True when a pack-relative path could leave the pack folder: a component that Windows resolves to
// ".." (".." itself, or with trailing dots or blanks), a rooted path, or any colon (drive letters,
// streams). Both separators count.
bool isPathUnsafe(const std::string& path);

// The name a chosen file gets when copied into the pack folder: its own name when `exists` says it is
// free, else the name cut at its first "." with "_0", "_1", ... "_10", ... put before the extension.
std::string freeFileName(const std::string& name, const std::function<bool(const std::string&)>& exists);
// When the full path `file` lies inside the full path `folder`, compared as Windows compares paths
// (ASCII case folded, "/" and "\" alike, whole folder names only), the rest of it after the folder.
std::optional<std::string> pathInsideFolder(const std::string& file, const std::string& folder);
// The same for a file a pack names: the rest must also pass isPathUnsafe, so "..", a second drive or a
// stream cannot lead out of the pack.
std::optional<std::string> pathInsidePack(const std::string& path, const std::string& packFolder);
