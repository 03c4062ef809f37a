#pragma once
// The files a script hands the game. Each binding that takes a path resolves it, checks it and passes
// on what it checked; a path that leads anywhere else is a script error, and nothing is opened.
#include <optional>
#include <string>
#include "Common/PathSafety.hpp"
#include "Scripting/Lua/LuaSandbox.hpp"

namespace ScriptApi {

// A file of the script's own pack: its full path.
inline std::string packFile(const Scripting::Lua::Sandbox& box, const std::string& path) {
    const std::optional<std::string> file = box.fileFolder ? fileInsidePack(path, *box.fileFolder) : std::nullopt;
    if (!file) {
        throw Scripting::Lua::Error(outsidePackText(path));
    }
    return *file;
}

// A name in the game's own data, as its loaders take it.
inline const std::string& gameDataFile(const std::string& path) {
    if (!isGameDataPath(path)) {
        throw Scripting::Lua::Error("Cannot open " + path + ": it is not in the game's data");
    }
    return path;
}

// A file the game opens for the script (music, palettes): in its data, or the pack's.
inline std::string packOrGameDataFile(const Scripting::Lua::Sandbox& box, const std::string& path) {
    const std::optional<std::string> file =
            isGameDataPath(path) ? std::optional<std::string>(path)
                                 : (box.fileFolder ? fileInsidePack(path, *box.fileFolder) : std::nullopt);
    if (!file) {
        throw Scripting::Lua::Error(outsidePackText(path, true));
    }
    return *file;
}

} // namespace ScriptApi
