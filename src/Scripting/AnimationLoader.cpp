/*
 * Turns an animation file into a playable object, choosing by its ending between a Lua script and
 * a DLL plug-in. A script goes straight to LuaBattleAnimation. A DLL is opened, hashed and
 * confirmed through PluginAnswers before loadDllAnimation brings it into the process. That order
 * matters because LoadLibrary can already run code of the plug-in. Failures detected here are
 * thrown as std::invalid_argument with a readable reason.
 */
#include "Scripting/AnimationLoader.hpp"
#include <windows.h>
#include <cstring>
#include <stdexcept>
#include "Scripting/AnimationFile.hpp"
#include "Scripting/GameAnimationHost.hpp"
#include "Scripting/LuaBattleAnimation.hpp"
#include "Scripting/PluginAnswers.hpp"
#include "Scripting/Sha256.hpp"
#include "Common/BoxCaptions.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/ModSettings.hpp"

namespace {

bool askInMessageBox(const char* packName, const char* file) {
    std::string text = std::string("The trial pack \"") + packName + "\" wants to run the plug-in \"" + file +
                       "\".\n\nA plug-in is a program: it can do anything on this computer. Allow it only if you "
                       "trust the author of the pack.\n\nRun this plug-in?";
    return askYesNo(text, caption::trialPackPlugin);
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The last component of the pack folder.
std::string packNameOf(const char* packFolder) {
    std::string folder = packFolder != nullptr ? packFolder : "";
    // Trailing separators go first, or the last component would be empty: "packs\Trial\" gives
    // "Trial". A null folder gives an empty name.
    while (!folder.empty() && isSeparator(folder.back())) {
        folder.pop_back();
    }
    std::size_t cut = folder.find_last_of("\\/");
    return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

// The file as the pack names it (relative to its folder when it lies inside).
std::string fileInPack(const char* packFolder, const char* file) {
    std::size_t length = packFolder != nullptr ? std::strlen(packFolder) : 0;
    if (length > 0 && std::strncmp(file, packFolder, length) == 0) {
        const char* rest = file + length;
        while (isSeparator(*rest)) {
            ++rest;
        }
        // A path equal to the folder leaves nothing to show, so the full path is returned below.
        // Otherwise "packs\Trial\intro.dll" in "packs\Trial" gives "intro.dll".
        if (*rest != '\0') {
            return rest;
        }
    }
    return file;
}

std::string answersPath() {
    std::string path = moduleFolder;
    if (!path.empty() && !isSeparator(path.back())) {
        path += '\\';
    }
    return path + pluginAnswersFileName;
}

// Hashes the file through handle, which keeps it from being changed while it is loaded.
bool hashFile(HANDLE file, std::string& digest) {
    Sha256 hash;
    char buffer[65536];
    DWORD read = 0;
    for (;;) {
        if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            return false;
        }
        // A successful read of 0 bytes marks the end of the file. digest is written after that
        // point, so a failed read leaves it untouched.
        if (read == 0) {
            break;
        }
        hash.update(buffer, read);
    }
    digest = Sha256::hex(hash.finish());
    return true;
}

std::unique_ptr<BattleAnimation> loadConfirmedDllAnimation(const char* packFolder, const char* file, bool isIntro) {
    // Opened without write sharing: the file that was hashed is the file that gets loaded.
    HANDLE handle =
            CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return loadDllAnimation(file, isIntro); // reports the missing library
        }
        throw std::invalid_argument("Cannot read the plug-in: " + systemErrorMessage(code));
    }
    // Closes the handle on each way out, exceptions included. On success that happens after
    // loadDllAnimation has returned, so the file stays locked against writing during the load.
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{handle};
    std::string digest;
    if (!hashFile(handle, digest)) {
        throw std::invalid_argument("Cannot read the plug-in: " + systemErrorMessage(GetLastError()));
    }
    std::string packName = packNameOf(packFolder);
    std::string shown = fileInPack(packFolder, file);
    // confirm gets the digest, not the path, so a plug-in with changed content is a different key.
    // The pack name and the shortened path serve just the question.
    bool allowed = PluginAnswers(answersPath()).confirm(digest, [&] {
        return askPluginPermission(packName.c_str(), shown.c_str());
    });
    if (!allowed) {
        throw std::invalid_argument(pluginRefusedText);
    }
    return loadDllAnimation(file, isIntro);
}

} // namespace

// A replaceable function, so that the question can be put in another way than by a message box. It
// is called without a null check and must point to a function.
bool (*askPluginPermission)(const char* packName, const char* file) = askInMessageBox;

std::string systemErrorMessage(std::uint32_t code) {
    if (code == 0) {
        return "No error";
    }
    char* buffer = nullptr;
    DWORD length =
            FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 1033, reinterpret_cast<char*>(&buffer), 0, nullptr);
    if (length != 0 && buffer != nullptr) {
        // The text is copied by its length before LocalFree releases the buffer that
        // FormatMessageA allocated.
        std::string text(buffer, length);
        LocalFree(buffer);
        return text;
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    return "Unknown error " + std::to_string(code);
}

std::unique_ptr<ExternalBattleAnimation> loadDllAnimation(const char* file, bool isIntro) {
    // Asks for no permission: a caller that needs the user's consent must get it before this line.
    HMODULE module = LoadLibraryA(file);
    if (module == nullptr) {
        DWORD code = GetLastError();
        throw std::invalid_argument("LoadLibrary failed with code " + std::to_string(code) + ": " +
                                    systemErrorMessage(code));
    }
    const char* exportName = isIntro ? "getIntro" : "getOutro";
    // The plug-in must export exactly this name, without C++ name decoration, as a function that
    // takes nothing and returns the animation.
    auto create = reinterpret_cast<PluginAnimation* (*)()>(reinterpret_cast<void*>(GetProcAddress(module, exportName)));
    if (create == nullptr) {
        FreeLibrary(module);
        throw std::invalid_argument(std::string("GetProcAddress(\"") + exportName + "\") failed.");
    }
    PluginAnimation* object = create();
    if (object == nullptr) {
        // Up to here the module belongs to this function, so a failure has to unload it. On
        // success the module and the object are both handed to ExternalBattleAnimation.
        FreeLibrary(module);
        throw std::invalid_argument(std::string(exportName) + " returned nullptr");
    }
    return std::make_unique<ExternalBattleAnimation>(module, object);
}

std::unique_ptr<BattleAnimation> loadBattleAnimation(const char* packFolder, const char* file, bool isIntro) {
    // No file means no animation and is not an error, so callers must expect a null result. An
    // unknown ending throws instead.
    if (file == nullptr) {
        return nullptr;
    }
    switch (animationKind(file)) {
        case AnimationKind::lua:
            return std::make_unique<LuaBattleAnimation>(std::make_pair(packFolder, file), gameAnimationHost());
        case AnimationKind::dll:
            return loadConfirmedDllAnimation(packFolder, file, isIntro);
        case AnimationKind::unknown:
            break;
    }
    throw std::invalid_argument("Unknown animation format");
}
