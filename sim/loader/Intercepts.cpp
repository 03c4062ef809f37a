/*
 * Replaces chosen imports of a module with functions that a test script controls. interceptImports
 * patches the module's import table from the replacements list; after that, message boxes and file
 * dialogs take queued answers, file changes are numbered and can end the process at a chosen one,
 * and image loads can be held back. captureConsole sends stdout and stderr through pipes whose
 * reader threads log the lines, and drainConsole makes sure that printed text has reached the log
 * before a frame or the process ends.
 */
#include "loader/Intercepts.hpp"
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <commdlg.h>
#include <d3dx9.h>
#include <algorithm>
#include <condition_variable>
#include <set>
#include "host/Keyboard.hpp"
#include "host/SimLog.hpp"

namespace Sim {
namespace {

// Holds the wide command line that fakeGetCommandLineW hands out by pointer, so setting new
// settings can invalidate a pointer given out earlier.
InterceptSettings settings;
std::string commandLineNarrow;
std::mutex answersMutex;
std::deque<int> answers;

std::string toUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return std::string();
    }
    // A length of -1 makes the size include the terminator: "ab" gives 3, and the string is made 2
    // long. The second call writes its zero onto the string's own terminator. A failed conversion
    // gives an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    }
    return result;
}

// Goes through UTF-16, because Windows converts between the ANSI code page and UTF-8 only by way
// of wide text. The log takes UTF-8.
std::string ansiToUtf8(const char* text) {
    if (text == nullptr) {
        return std::string();
    }
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    }
    return toUtf8(wide.c_str());
}

// The icon is a number within the masked bits and not a set of flags, so it is compared as a whole
// value.
const char* iconName(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return "error";
        case MB_ICONWARNING:
            return "warning";
        case MB_ICONINFORMATION:
            return "information";
        case MB_ICONQUESTION:
            return "question";
        default:
            return "none";
    }
}

// Used when no answer is queued. Each answer is a button that the box has; it is the agreeing one
// where there is one, and Abort for abort, retry, ignore.
int defaultAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

// Takes the oldest queued answer, whichever box comes up, so a script must queue answers in the
// order the boxes appear. Nothing checks that the answer is one of the box's buttons. The queue's
// lock is released before the event is logged.
int answerMessageBox(const std::string& text, const std::string& caption, UINT type) {
    int answer;
    {
        std::lock_guard lock(answersMutex);
        if (answers.empty()) {
            answer = defaultAnswer(type);
        } else {
            answer = answers.front();
            answers.pop_front();
        }
    }
    log().event("messagebox", {{"text", text},
                               {"caption", caption},
                               {"icon", iconName(type)},
                               {"buttons", type & MB_TYPEMASK},
                               {"answer", answer}});
    return answer;
}

int WINAPI fakeMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    return answerMessageBox(ansiToUtf8(text), ansiToUtf8(caption), type);
}

int WINAPI fakeMessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    return answerMessageBox(toUtf8(text), toUtf8(caption), type);
}

// Reports success without making a console, so the standard streams keep leading to the capture
// pipes.
BOOL WINAPI fakeAllocConsole() {
    return TRUE;
}

// The console streams already lead to the capture files: reopening them on CONOUT$ changes nothing.
errno_t __cdecl fakeFreopenS(FILE** result, const char* path, const char* mode, FILE* stream) {
    if (path != nullptr && _stricmp(path, "CONOUT$") == 0) {
        if (result != nullptr) {
            *result = stream;
        }
        return 0;
    }
    return freopen_s(result, path, mode, stream);
}

FILE* __cdecl fakeFreopen(const char* path, const char* mode, FILE* stream) {
    if (path != nullptr && _stricmp(path, "CONOUT$") == 0) {
        return stream;
    }
    return std::freopen(path, mode, stream);
}

std::deque<std::string> fileAnswers;

// The open-file dialog: answered from the queue; like the real one it leaves the working folder at
// the chosen file's folder.
BOOL WINAPI fakeGetOpenFileNameA(LPOPENFILENAMEA dialog) {
    std::string answer;
    {
        std::lock_guard lock(answersMutex);
        if (!fileAnswers.empty()) {
            answer = fileAnswers.front();
            fileAnswers.pop_front();
        }
    }
    std::string filter;
    // The filter is a run of zero-terminated strings closed by an empty one. "Maps", "*.map" and
    // the closing empty string become "Maps|*.map" in the log.
    for (const char* part = dialog->lpstrFilter; part != nullptr && *part != 0; part += std::strlen(part) + 1) {
        filter += filter.empty() ? "" : "|";
        filter += part;
    }
    log().event("file-dialog", {{"title", ansiToUtf8(dialog->lpstrTitle)},
                                {"folder", ansiToUtf8(dialog->lpstrInitialDir)},
                                {"filter", ansiToUtf8(filter.c_str())},
                                {"structSize", dialog->lStructSize},
                                {"answer", ansiToUtf8(answer.c_str())}});
    // No queued answer, or an empty one, acts as Cancel. The terminator must fit too: 10
    // characters need nMaxFile of at least 11. The event is logged before this test, so an answer
    // that is too long still shows up there.
    if (answer.empty() || dialog->lpstrFile == nullptr || answer.size() + 1 > dialog->nMaxFile) {
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, answer.c_str(), answer.size() + 1);
    // For C:\maps\a.map the working folder becomes C:\maps. An answer without a slash leaves it as
    // it was.
    if (auto slash = answer.find_last_of("\\/"); slash != std::string::npos) {
        SetCurrentDirectoryA(answer.substr(0, slash).c_str());
    }
    return TRUE;
}

// ---- file operations ----
// Every call of the mod that changes a file is one numbered operation: creating or opening a file for
// writing, writing to, flushing or closing such a file, renaming, deleting, changing attributes. The
// process can be ended just before operation N, as a crash or power cut would end it; a write then
// puts half its bytes on the disk first, as a torn write does.

// The kernel's own functions: where the mod is linked into a test program, the program's import slots
// lead back to these fakes.
template <typename Function>
Function kernelFunction(const char* name) {
    FARPROC function = GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(function));
}
// Looks the function up once, at the first call of the fake that uses it, and gives it the
// signature of the declared function.
#define KERNEL(name) static const auto real##name = kernelFunction<decltype(&name)>(#name)

std::mutex fileOpsMutex;
int fileOps = 0;
// Handles opened for writing, with the path they were opened by. Calls on a handle that is not in
// here pass straight through without a number, which covers files opened just for reading and the
// console pipes.
std::map<HANDLE, std::string> writeHandles;

bool writeHandle(HANDLE handle, std::string* path = nullptr) {
    std::lock_guard lock(fileOpsMutex);
    auto it = writeHandles.find(handle);
    if (it == writeHandles.end()) {
        return false;
    }
    if (path != nullptr) {
        *path = it->second;
    }
    return true;
}

// Counts and logs one operation; true when the process is to end at it.
bool fileOp(const char* call, const std::string& path, const std::string& to = {}) {
    int op;
    {
        std::lock_guard lock(fileOpsMutex);
        op = ++fileOps;
    }
    nlohmann::json fields = {{"op", op}, {"call", call}, {"path", ansiToUtf8(path.c_str())}};
    if (!to.empty()) {
        fields["to"] = ansiToUtf8(to.c_str());
    }
    // Numbers start at 1, so a setting of 0 never matches. The event is written before the caller
    // acts on the result, so the operation that ends the process is in the log with its crash
    // mark.
    const bool crash = op == settings.crashAtFileOp;
    if (crash) {
        fields["crash"] = true;
    }
    log().event("file-op", fields);
    return crash;
}

// The order matters: lines still in the pipes are logged first, then the log is closed, then the
// process ends. TerminateProcess runs no destructors or exit handlers and flushes no stream
// buffers, as in a real crash. The loop keeps the promise not to return.
[[noreturn]] void crashNow() {
    drainConsole();
    log().close();
    TerminateProcess(GetCurrentProcess(), fileOpCrashExitCode);
    for (;;) {
    }
}

HANDLE WINAPI fakeCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                              DWORD flags, HANDLE pattern) {
    KERNEL(CreateFileA);
    // Any disposition other than OPEN_EXISTING can create or empty a file, so it counts even when
    // just read access is asked for. Opening an existing file with GENERIC_READ does not count.
    const bool writes = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0 ||
                        disposition != OPEN_EXISTING;
    // The operation gets its number before the real call, so an open that then fails has used one
    // up as well.
    if (writes && fileOp("CreateFileA", path != nullptr ? path : "")) {
        crashNow();
    }
    HANDLE handle = realCreateFileA(path, access, share, security, disposition, flags, pattern);
    // Recorded only on success; from here on, writes, flushes and the close of this handle are
    // numbered.
    if (writes && handle != INVALID_HANDLE_VALUE) {
        std::lock_guard lock(fileOpsMutex);
        writeHandles[handle] = path != nullptr ? path : "";
    }
    return handle;
}

BOOL WINAPI fakeWriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    KERNEL(WriteFile);
    std::string path;
    if (writeHandle(handle, &path) && fileOp("WriteFile", path)) {
        // A write of 101 bytes leaves 50 behind, and a write of one byte leaves none. The normal
        // write below is not reached in that case.
        DWORD half = 0;
        realWriteFile(handle, data, size / 2, &half, nullptr);
        crashNow();
    }
    return realWriteFile(handle, data, size, written, overlapped);
}

BOOL WINAPI fakeFlushFileBuffers(HANDLE handle) {
    KERNEL(FlushFileBuffers);
    std::string path;
    if (writeHandle(handle, &path) && fileOp("FlushFileBuffers", path)) {
        crashNow();
    }
    return realFlushFileBuffers(handle);
}

BOOL WINAPI fakeCloseHandle(HANDLE handle) {
    KERNEL(CloseHandle);
    std::string path;
    if (writeHandle(handle, &path)) {
        if (fileOp("CloseHandle", path)) {
            crashNow();
        }
        // Locked only now, because writeHandle and fileOp take the same mutex themselves. The
        // entry goes before the real close: once the handle is closed, Windows may give its value
        // to another file, and a late erase could remove that file's entry.
        std::lock_guard lock(fileOpsMutex);
        writeHandles.erase(handle);
    }
    return realCloseHandle(handle);
}

// Counted whatever the outcome, as are the move, delete and attribute calls below; a null path is
// logged as an empty one. When the process is to end here, the real call is not made, so the file
// is left as it was.
BOOL WINAPI fakeMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    KERNEL(MoveFileExA);
    if (fileOp("MoveFileExA", from != nullptr ? from : "", to != nullptr ? to : "")) {
        crashNow();
    }
    return realMoveFileExA(from, to, flags);
}

BOOL WINAPI fakeMoveFileA(LPCSTR from, LPCSTR to) {
    KERNEL(MoveFileA);
    if (fileOp("MoveFileA", from != nullptr ? from : "", to != nullptr ? to : "")) {
        crashNow();
    }
    return realMoveFileA(from, to);
}

BOOL WINAPI fakeDeleteFileA(LPCSTR path) {
    KERNEL(DeleteFileA);
    if (fileOp("DeleteFileA", path != nullptr ? path : "")) {
        crashNow();
    }
    return realDeleteFileA(path);
}

BOOL WINAPI fakeSetFileAttributesA(LPCSTR path, DWORD attributes) {
    KERNEL(SetFileAttributesA);
    if (fileOp("SetFileAttributesA", path != nullptr ? path : "")) {
        crashNow();
    }
    return realSetFileAttributesA(path, attributes);
}

// ---- held image loads ----
// A script can hold the mod's image loads of a file until it lets them go, so that "still loading"
// states last exactly as many frames as a test needs, however loaded the machine is. The hold sits at
// the image-info query, before the mod takes the device lock, so the frame loop never waits on it.

std::mutex heldLoadsMutex;
std::condition_variable heldLoadsChanged;
std::set<std::string> heldLoads; // lower case, forward slashes

// Brings paths to one spelling, so that "Img\Card.PNG" and "img/card.png" name the same file. Both
// the held names and the requested paths go through it.
std::string loadKey(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

// Compares the end of the path, so a held "img/card.png" also stops "c:/game/img/card.png" and a
// script needs no full paths. The caller must hold heldLoadsMutex.
bool isHeld(const std::string& key) {
    for (const std::string& held : heldLoads) {
        if (key.size() >= held.size() && key.compare(key.size() - held.size(), held.size(), held) == 0) {
            return true;
        }
    }
    return false;
}

HRESULT WINAPI fakeD3DXGetImageInfoFromFileA(LPCSTR path, D3DXIMAGE_INFO* info) {
    static const auto real = reinterpret_cast<decltype(&D3DXGetImageInfoFromFileA)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("d3dx9_43.dll"), "D3DXGetImageInfoFromFileA")));
    if (path != nullptr) {
        const std::string key = loadKey(path);
        std::unique_lock lock(heldLoadsMutex);
        if (isHeld(key)) {
            log().event("load-held", {{"path", ansiToUtf8(path)}});
            // Gives up the mutex while it sleeps and tests again after each wake-up, since letting
            // one file go wakes the waiters of others too. The calling thread is blocked here, so
            // the release has to come from a different thread.
            heldLoadsChanged.wait(lock, [&] { return !isHeld(key); });
        }
    }
    return real(path, info);
}

LPWSTR WINAPI fakeGetCommandLineW() {
    return const_cast<LPWSTR>(settings.commandLine.c_str());
}
LPSTR WINAPI fakeGetCommandLineA() {
    return const_cast<LPSTR>(commandLineNarrow.c_str());
}

struct Replacement {
    const char* name;
    const void* function;
};

// Names must match the import's name exactly, including case and the A or W ending. A new fake
// takes effect once it is listed here and has the calling convention and parameters of the
// function it replaces.
const Replacement replacements[] = {
        {"MessageBoxA", reinterpret_cast<const void*>(&fakeMessageBoxA)},
        {"MessageBoxW", reinterpret_cast<const void*>(&fakeMessageBoxW)},
        {"AllocConsole", reinterpret_cast<const void*>(&fakeAllocConsole)},
        {"freopen_s", reinterpret_cast<const void*>(&fakeFreopenS)},
        {"freopen", reinterpret_cast<const void*>(&fakeFreopen)},
        {"GetCommandLineW", reinterpret_cast<const void*>(&fakeGetCommandLineW)},
        {"GetCommandLineA", reinterpret_cast<const void*>(&fakeGetCommandLineA)},
        {"GetOpenFileNameA", reinterpret_cast<const void*>(&fakeGetOpenFileNameA)},
        {"GetAsyncKeyState", reinterpret_cast<const void*>(&Keyboard::getAsyncKeyState)},
        {"GetKeyboardState", reinterpret_cast<const void*>(&Keyboard::getKeyboardState)},
        {"CreateFileA", reinterpret_cast<const void*>(&fakeCreateFileA)},
        {"WriteFile", reinterpret_cast<const void*>(&fakeWriteFile)},
        {"FlushFileBuffers", reinterpret_cast<const void*>(&fakeFlushFileBuffers)},
        {"CloseHandle", reinterpret_cast<const void*>(&fakeCloseHandle)},
        {"MoveFileExA", reinterpret_cast<const void*>(&fakeMoveFileExA)},
        {"MoveFileA", reinterpret_cast<const void*>(&fakeMoveFileA)},
        {"DeleteFileA", reinterpret_cast<const void*>(&fakeDeleteFileA)},
        {"SetFileAttributesA", reinterpret_cast<const void*>(&fakeSetFileAttributesA)},
        {"D3DXGetImageInfoFromFileA", reinterpret_cast<const void*>(&fakeD3DXGetImageInfoFromFileA)},
};

// ---- console capture ----

// Each stream is a pipe whose reader thread logs every whole line as it arrives, so the lines of a
// frame that never ends are in the log too. A drain writes a marker into the pipe and waits for the
// reader to reach it: everything written before it is then logged. The marker bytes never occur in
// console text.
constexpr char drainMarker[] = "\x01vantrel-sim-drain\x02";
// Leaves out the terminator, which is not sent through the pipe.
constexpr std::size_t drainMarkerSize = sizeof(drainMarker) - 1;

// One captured stream. pending holds text that has arrived but is not logged yet, and the two
// counters number the markers asked for and the markers reached. These three are used under
// drainMutex.
struct CapturedStream {
    const char* kind;
    HANDLE reader = INVALID_HANDLE_VALUE;
    HANDLE writer = INVALID_HANDLE_VALUE;
    std::string pending;
    unsigned drainsAsked = 0;
    unsigned drainsReached = 0;
};
CapturedStream capturedStreams[2] = {{"stdout"}, {"stderr"}};
std::mutex drainMutex;
std::condition_variable drainReached;

// Logs the whole lines in pending[0, limit) and removes them.
void logLines(CapturedStream& stream, std::size_t& limit) {
    // limit comes back adjusted to the shortened text. With pending "ab\ncd" and limit 5, it logs
    // "ab", leaves "cd" and sets limit to 2, which is where a marker would now begin.
    std::size_t start = 0;
    for (std::size_t end; (end = stream.pending.find('\n', start)) != std::string::npos && end < limit;
         start = end + 1) {
        std::string line = stream.pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        log().event(stream.kind, {{"text", ansiToUtf8(line.c_str())}});
    }
    stream.pending.erase(0, start);
    limit -= start;
}

DWORD WINAPI readConsole(void* parameter) {
    CapturedStream& stream = *static_cast<CapturedStream*>(parameter);
    std::vector<char> buffer(64 * 1024);
    DWORD got = 0;
    // Ends when the read fails or returns nothing, as it does once the write ends of the pipe are
    // closed.
    while (ReadFile(stream.reader, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        std::lock_guard lock(drainMutex);
        stream.pending.append(buffer.data(), got);
        for (;;) {
            // The search covers all pending text, so a marker split over two reads is found when
            // its second part arrives. The first part holds no newline and therefore waits in
            // pending. The loop repeats because one read can bring several markers.
            const std::size_t marker = stream.pending.find(drainMarker, 0, drainMarkerSize);
            std::size_t limit = marker == std::string::npos ? stream.pending.size() : marker;
            logLines(stream, limit);
            if (marker == std::string::npos) {
                break;
            }
            // A line cut by the marker goes on after it.
            stream.pending.erase(limit, drainMarkerSize);
            stream.drainsReached++;
            drainReached.notify_all();
        }
    }
    return 0;
}

// Puts a marker behind the text already in the pipe and waits until the reader has counted that
// far. A stream that was not captured returns at once.
void drainStream(CapturedStream& stream) {
    if (stream.writer == INVALID_HANDLE_VALUE) {
        return;
    }
    std::unique_lock lock(drainMutex);
    const unsigned asked = ++stream.drainsAsked;
    // The mutex must be free during the write: if the pipe is full, WriteFile waits for the
    // reader, and the reader needs this mutex to get on.
    lock.unlock();
    DWORD written = 0;
    if (!WriteFile(stream.writer, drainMarker, drainMarkerSize, &written, nullptr) || written != drainMarkerSize) {
        return;
    }
    lock.lock();
    // Bounded: a reader that is gone must not stop the game.
    drainReached.wait_for(lock, std::chrono::seconds(10), [&] { return stream.drainsReached >= asked; });
}

} // namespace

// Also prepares the ANSI form of the command line, so that the narrow and wide versions the fakes
// hand out agree. Call it before the intercepted module asks for its command line.
void setInterceptSettings(const InterceptSettings& newSettings) {
    settings = newSettings;
    int size = WideCharToMultiByte(CP_ACP, 0, settings.commandLine.c_str(), -1, nullptr, 0, nullptr, nullptr);
    commandLineNarrow.assign(size > 0 ? size - 1 : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, 0, settings.commandLine.c_str(), -1, commandLineNarrow.data(), size, nullptr,
                            nullptr);
    }
}

// Walks the import table of a module that is already loaded and overwrites the address slots of
// the listed functions. Calls through those slots then reach the fakes; addresses that the module
// gets from GetProcAddress, and the imports of other modules, are unaffected.
void interceptImports(HMODULE module) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return;
    }
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name != 0;
         import++) {
        // Two tables run side by side: one tells which function an entry is, the other holds the
        // address that calls go through. Both pointers must move together, also past entries that
        // are skipped.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
                base + (import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; names++, slots++) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            // The library's name is not looked at, so a function is replaced whichever DLL it is
            // imported from.
            for (const Replacement& replacement : replacements) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), replacement.name) == 0) {
                    DWORD previous;
                    // The slot may lie in read-only memory; its former protection is put back
                    // after the write.
                    VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &previous);
                    slots->u1.Function = reinterpret_cast<DWORD_PTR>(replacement.function);
                    VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), previous, &previous);
                }
            }
        }
    }
}

// Held names form a set, so holding a file twice still takes one release. The release must name
// the file as the hold did, apart from case and the direction of slashes: a longer path to the
// same file would not remove the entry.
void holdImageLoads(const std::string& path, bool held) {
    {
        std::lock_guard lock(heldLoadsMutex);
        if (held) {
            heldLoads.insert(loadKey(path));
        } else {
            heldLoads.erase(loadKey(path));
        }
    }
    heldLoadsChanged.notify_all();
}

void releaseAllImageLoads() {
    {
        std::lock_guard lock(heldLoadsMutex);
        heldLoads.clear();
    }
    // Wakes all waiting loads; each then finds the set empty and goes on.
    heldLoadsChanged.notify_all();
}

void queueMessageBoxAnswer(int answer) {
    std::lock_guard lock(answersMutex);
    answers.push_back(answer);
}

void queueFileDialogAnswer(const std::string& path) {
    std::lock_guard lock(answersMutex);
    fileAnswers.push_back(path);
}

// Points stdout and stderr at pipes and starts a reader thread for each. If a step fails, that
// stream stays uncaptured: its writer remains invalid, so drainStream passes it by.
void captureConsole() {
    FILE* streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; i++) {
        CapturedStream& captured = capturedStreams[i];
        HANDLE reader = INVALID_HANDLE_VALUE;
        HANDLE writer = INVALID_HANDLE_VALUE;
        if (!CreatePipe(&reader, &writer, nullptr, 64 * 1024)) {
            continue;
        }
        // The descriptor takes over the pipe's write handle, so that handle must not be closed
        // separately. Binary mode keeps newlines from being translated.
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY | _O_BINARY);
        // Text buffered so far goes to the old destination before the stream is redirected.
        std::fflush(streams[i]);
        if (descriptor < 0 || _dup2(descriptor, _fileno(streams[i])) != 0) {
            CloseHandle(reader);
            continue;
        }
        // The stream's descriptor now holds its own copy of the pipe's write end; this one writes markers.
        captured.writer = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
        captured.reader = reader;
        // Without a buffer, printed text enters the pipe at once. Otherwise a marker could
        // overtake text still waiting in the stream, and the drain would end too early.
        std::setvbuf(streams[i], nullptr, _IONBF, 0);
        // Closes just the handle to the thread; the reader itself keeps running.
        CloseHandle(CreateThread(nullptr, 0, &readConsole, &captured, 0, nullptr));
    }
    // nextFrame runs this before it raises the frame number, so lines printed in a frame are
    // logged under that frame.
    log().setFrameEnd(&drainConsole);
}

// The streams are drained one after the other, so with both readers stuck the call can take up to
// twice the wait in drainStream.
void drainConsole() {
    for (CapturedStream& stream : capturedStreams) {
        drainStream(stream);
    }
}

} // namespace Sim
