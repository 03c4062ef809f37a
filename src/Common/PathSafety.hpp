#pragma once
#include <functional>
#include <optional>
#include <string>

// True when Windows opens a device, not a file, for this one component of a path in any folder: CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, the superscript COM and LPT 1-3 (as UTF-8 or in the Western code
// page), CONIN$ and CONOUT$; in any case, with any extension, and with the trailing dots and blanks
// Windows drops from the stem ("con .txt", "NUL..").
bool isDeviceName(const std::string& component);

// True when a pack-relative path could leave the folder it is taken in: a component that Windows
// resolves to ".." (".." itself, or with trailing dots or blanks), a rooted path, or any colon (drive
// letters, streams). Both separators count.
bool leadsOutOfFolder(const std::string& path);

// True when a pack-relative path could leave the pack folder or open something other than a file:
// leadsOutOfFolder, or a device name in any component. The check every path a pack names goes through.
bool isPathUnsafe(const std::string& path);

// The full path Windows opens for `path` with `workingFolder` as the current folder: a relative path is
// taken from the working folder, a rooted one from its drive; "/" and "\" alike and a run of them one
// separator; "." dropped; ".." taking off the component before it; the trailing dots and blanks of each
// component dropped. Written with "/" (both systems take it). Nothing when that cannot be said for
// sure: a drive-relative path ("C:x"), the "\\?\" and "\\.\" namespaces, a ".." above the root, a
// working folder that is not itself a full path.
std::optional<std::string> resolvePath(const std::string& path, const std::string& workingFolder);

// The process's current folder: where the game opens relative paths.
std::string workingFolder();

// The full path of a file that a pack names, when it lies inside packFolder once both are resolved in
// workingFolder (resolvePath) and what follows the folder passes isPathUnsafe (no device, no stream).
// Nothing otherwise: resolve first, then check, then open what was checked.
std::optional<std::string> fileInsidePack(const std::string& path, const std::string& packFolder,
                                          const std::string& workingFolder = ::workingFolder());

// A UTF-8 name as Windows compares names: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters
// folded to lower case, "\\" read as "/". Bytes that are no UTF-8 stay as they are.
std::string foldCase(const std::string& name);

// True for a name in the game's own data, as its loaders take it: relative, and isPathUnsafe false.
bool isGameDataPath(const std::string& path);

// A file that a pack hands the game (music, palettes, pictures, scenarios): a name in the game's own
// data as given, else the full path of a file inside the pack (fileInsidePack); nothing otherwise.
std::optional<std::string> packOrGameFile(const std::string& path, const std::string& packFolder,
                                          const std::string& workingFolder = ::workingFolder());

// The text of a refusal: "Cannot open <path>: it is not inside the pack folder" (or the game's data).
std::string outsidePackText(const std::string& path, bool orGameData = false);

// The name a chosen file gets when copied into the pack folder: its own name when `exists` says it is
// free, else the name cut at its first "." with "_0", "_1", ... "_10", ... put before the extension.
std::string freeFileName(const std::string& name, const std::function<bool(const std::string&)>& exists);
// When the full path `file` lies inside the full path `folder`, compared as Windows compares paths
// (ASCII case folded, "/" and "\" alike, whole folder names only), the rest of it after the folder.
std::optional<std::string> pathInsideFolder(const std::string& file, const std::string& folder);
