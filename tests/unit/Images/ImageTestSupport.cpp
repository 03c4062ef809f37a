/*
 * Supplies what the image tests share: a Direct3D device created once per process, PNG and GIF
 * files built in memory, local HTTP servers to fetch them from, a record of texture creations, and
 * frames that are drawn and read back. DeviceTest takes the texture counters before a test and
 * compares them afterwards. Ports and document folder come from the file named by
 * VANTREL_TEST_SERVERS, which is read once on first use. Files made for a run carry the process id
 * in their names, and the clean-up at the end finds them by that prefix. Texture creations can be
 * recorded only once the device exists, and beginFrame must be paired with finishFrame.
 */
#include "ImageTestSupport.hpp"
#include <winsock2.h>
#include <windows.h>
#include <d3d9.h>
#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include "Images/Gif.hpp"
#include "GifBuilder.hpp"
#include "host/Display.hpp"
#include "host/DrawRecord.hpp"
#include "host/Host.hpp"
#include "VornLib/Address.hpp"

namespace ImageTest {

bool ensureDevice() {
    Sim::installHost();
    // Runs on the first call only, so a device that could not be created is not tried again and
    // all later tests are skipped as well.
    static bool created = Sim::Display::create();
    return created;
}

void DeviceTest::SetUp() {
    if (!ensureDevice()) {
        GTEST_SKIP() << "no Direct3D device";
    }
    _before = Sim::textureStats();
}

void DeviceTest::TearDown() {
    // A skipped test left SetUp before the counters were taken, so there is nothing to compare
    // with.
    if (IsSkipped()) {
        return;
    }
    // Compares with the state before this test instead of with zero, so that textures held from
    // earlier do not count against it.
    Sim::TextureStats after = Sim::textureStats();
    EXPECT_EQ(after.liveHandles, _before.liveHandles) << "texture handles leaked";
    EXPECT_EQ(after.unlockedCalls, _before.unlockedCalls)
            << "texture manager used off the game thread without the lock";
    EXPECT_EQ(after.leakedTextures, _before.leakedTextures) << "handles freed with their texture";
}

std::string tempPath(const std::string& name) {
    char folder[MAX_PATH];
    // The folder comes back with a trailing backslash, so the name can be appended directly.
    GetTempPathA(sizeof(folder), folder);
    // One name per process, so that runs side by side do not share files.
    return std::string(folder) + "vantrel-images-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

namespace {

// Removes the files this process made (temporary and served ones) when the run ends.
void removeMatching(const std::string& folder, const std::string& prefix) {
    // The folder must end in a separator, because pattern and paths are put together by plain
    // joining. When nothing matches, the search handle is invalid and there is nothing to close.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // The first match is already in found when the search opens, hence the test at the end of the
    // loop.
    do {
        const std::string path = folder + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Removes a directory only if it is empty.
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

class FileCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        char folder[MAX_PATH];
        GetTempPathA(sizeof(folder), folder);
        const std::string pid = std::to_string(GetCurrentProcessId());
        // The hyphen after the process id matters: without it, process 12 would also remove the
        // files of process 123.
        removeMatching(folder, "vantrel-images-" + pid + "-");
        // Asked first because servers() reports a test failure when the variable is missing, which
        // would spoil runs that need no server.
        if (std::getenv("VANTREL_TEST_SERVERS") != nullptr) {
            removeMatching(servers().docroot, pid + "-");
        }
    }
};
// Registered while static objects are initialised, before the tests start. Googletest takes
// ownership and deletes the object.
[[maybe_unused]] ::testing::Environment* const fileCleanup = ::testing::AddGlobalTestEnvironment(new FileCleanup);

} // namespace

namespace {

void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// That is why start is taken after the length has been written. The type must have four
// characters.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

Bytes pngFile(int width, int height, const std::vector<std::uint32_t>& argb) {
    Bytes raw;
    for (int y = 0; y < height; y++) {
        // Each PNG row begins with a filter byte, and 0 means the row is stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < width; x++) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
            // Turns ARGB into the byte order red, green, blue, alpha: 0xFFE04040 becomes E0 40 40
            // FF.
            raw.insert(raw.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
        }
    }
    // Reserves the worst case; compress2 then puts the real size into packedSize, and the buffer
    // is shortened to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});
    return file;
}

Bytes gifFile(int width, int height, const std::vector<std::uint32_t>& palette, const std::vector<GifImage>& images,
              bool trailer, std::uint8_t background) {
    // GIF stores numbers with the low byte first: 640 is written as 0x80, 0x02.
    auto put16 = [](Bytes& out, int v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    out.insert(out.end(), {0xF7, background, 0}); // global table of 256 colours
    for (int n = 0; n < 256; n++) {
        // Colours beyond the given palette are filled with black, as the table has a fixed size of
        // 256 entries.
        const std::uint32_t c = n < static_cast<int>(palette.size()) ? palette[n] : 0;
        out.insert(out.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                               static_cast<std::uint8_t>(c)});
    }
    for (const GifImage& image : images) {
        // A negative delay stands for no delay given; a delay of 0 still writes the control block.
        if (image.delay >= 0 || image.transparent >= 0 || image.disposal != 0) {
            // Disposal 2 with a transparent index gives 8 | 1 = 9.
            const int flags = image.disposal << 2 | (image.userInput ? 2 : 0) | (image.transparent >= 0 ? 1 : 0);
            out.insert(out.end(), {'!', 0xF9, 4, static_cast<std::uint8_t>(flags)});
            put16(out, image.delay < 0 ? 0 : image.delay);
            out.insert(out.end(), {static_cast<std::uint8_t>(image.transparent < 0 ? 0 : image.transparent), 0});
        }
        out.push_back(',');
        put16(out, image.x);
        put16(out, image.y);
        put16(out, image.width);
        put16(out, image.height);
        out.push_back(image.interlaced ? 0x40 : 0);
        // The indices are written in the order given, so for an interlaced image the caller has to
        // supply the rows already reordered. A minimum code size of 8 allows for all 256 colours.
        const Bytes data = lzwLiteral(8, image.indices);
        out.insert(out.end(), data.begin(), data.end());
    }
    if (trailer) {
        out.push_back(';');
    }
    return out;
}

GifImage solidImage(int width, int height, std::uint8_t index, int delay) {
    GifImage image;
    image.width = width;
    image.height = height;
    image.indices.assign(static_cast<std::size_t>(width) * height, index);
    image.delay = delay;
    return image;
}

std::uint32_t texel(std::uint32_t handle, int x, int y) {
    IDirect3DTexture9* texture = Sim::textureOf(handle);
    D3DLOCKED_RECT locked;
    // A missing texture or a failed lock gives a marker value instead of a failure, so the
    // caller's comparison shows it.
    if (texture == nullptr || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        return 0xDEADBEEF;
    }
    // The row is found in bytes through Pitch, which can be larger than the visible width, and x
    // then counts whole 32-bit texels. Neither coordinate is checked.
    const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                       y * locked.Pitch)[x];
    texture->UnlockRect(0);
    return value;
}

namespace {

Servers loadServers() {
    Servers result;
    const char* path = std::getenv("VANTREL_TEST_SERVERS");
    if (path == nullptr) {
        ADD_FAILURE() << "VANTREL_TEST_SERVERS is not set: run through ctest, or as "
                         "tests/servers/serve.py run -- <this program>";
        return result;
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Expects lines such as static_port=8080; lines without an equals sign and unknown keys
        // are passed over.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "static_port") {
            result.staticPort = static_cast<std::uint16_t>(value);
        } else if (key == "scripted_port") {
            result.scriptedPort = static_cast<std::uint16_t>(value);
        }
    }
    if (result.staticPort == 0 || result.scriptedPort == 0) {
        ADD_FAILURE() << "no server ports in " << path;
    }
    // The document folder lies beside the file and has its name plus a suffix. The closing slash
    // lets serveFile append names directly.
    result.docroot = std::string(path) + ".docroot/";
    return result;
}

} // namespace

const Servers& servers() {
    // Loading happens once, so a missing variable is reported by the first test that asks and
    // later calls return the same values.
    static const Servers value = loadServers();
    return value;
}

std::string serveFile(const std::string& name, const Bytes& data) {
    // The process id keeps parallel runs apart and lets the clean-up find the file. The name goes
    // into the URL unescaped, so it should hold plain characters.
    const std::string unique = std::to_string(GetCurrentProcessId()) + "-" + name;
    writeFile(servers().docroot + unique, data);
    return "http://127.0.0.1:" + std::to_string(servers().staticPort) + "/" + unique;
}

std::string scenarioUrl(const std::string& scenario) {
    return "http://127.0.0.1:" + std::to_string(servers().scriptedPort) + "/" + scenario;
}

// Binds to port 0, so that the system picks a free port, reads the number back and closes the
// socket without ever listening. A connection to it is refused as long as no other socket takes
// the port.
std::uint16_t closedPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    int length = sizeof(local);
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    closesocket(s);
    return ntohs(local.sin_port);
}

CannedServer::CannedServer(std::string answer, int connections) : _answer(std::move(answer)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    // Listens before the constructor returns, so a client can connect at once, even if the thread
    // has not reached accept yet.
    listen(s, 8);
    int length = sizeof(local);
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    _port = ntohs(local.sin_port);
    _listener = s;
    // Started last, because run reads the listener set just above.
    _thread = std::thread([this, connections] { run(connections); });
}

CannedServer::~CannedServer() {
    // The thread still uses the listener, so it is joined before the socket is closed. This waits
    // until run has served its connections or given up.
    _thread.join();
    closesocket(static_cast<SOCKET>(_listener));
}

std::string CannedServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/" + path;
}

void CannedServer::run(int connections) {
    const SOCKET listener = static_cast<SOCKET>(_listener);
    for (int served = 0; served < connections; served++) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        timeval wait{10, 0};
        // Winsock ignores the first argument. After ten seconds without a connection, or on an
        // error, the thread ends, so that the destructor does not hang when a test connects less
        // often than announced.
        if (select(0, &ready, nullptr, nullptr, &wait) != 1) {
            return;
        }
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            return;
        }
        // Five seconds, in milliseconds, for each recv. When it runs out the reading ends, but the
        // answer is still sent.
        DWORD timeout = 5000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        std::string request;
        char buffer[1024];
        // Reads up to the blank line that ends the request headers. The whole text is searched
        // each time, since that line may be split between two reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // send may take fewer bytes than offered, so the loop goes on from where it stopped.
        for (std::size_t sent = 0; sent < _answer.size();) {
            const int n = send(client, _answer.data() + sent, static_cast<int>(_answer.size() - sent), 0);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        // Announces the end of the answer after the data, which a client needs when the answer
        // states no length.
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

std::string chunkedAnswer(const Bytes& body, std::size_t piece) {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The piece size must be above zero or the loop would not advance. A body of 10 bytes in
    // pieces of 4 gives chunks of 4, 4 and 2; sizes are in hexadecimal, so 26 is written as 1a. An
    // empty body leaves just the closing chunk.
    for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::size_t n = std::min(piece, body.size() - at);
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", n);
        answer += size;
        answer.append(reinterpret_cast<const char*>(body.data() + at), n);
        answer += "\r\n";
    }
    return answer + "0\r\n\r\n";
}

namespace {

using CreateTextureFn = HRESULT(__stdcall*)(IDirect3DDevice9*, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                            IDirect3DTexture9**, HANDLE*);
constexpr int createTextureSlot = 23; // IDirect3DDevice9::CreateTexture
// Also tells whether recording is already installed.
CreateTextureFn originalCreateTexture = nullptr;
DWORD gameThreadId = 0;
// Guards the list below, because textures can be created on other threads than the game's.
std::mutex creationsMutex;
std::vector<TextureCreation> creations;

HRESULT __stdcall recordCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
    auto& lock = VornLib::hostRef<CRITICAL_SECTION>(VornLib::Address::d3dDeviceLock);
    const DWORD self = GetCurrentThreadId();
    // Only the calling thread's own ownership matters here: the critical section names its owner,
    // and that can equal this thread only while it holds the lock itself.
    const bool held = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(lock.OwningThread)) == self;
    {
        // Limited to this block, so the mutex is free again before the real call, which may take a
        // while.
        std::lock_guard guard(creationsMutex);
        creations.push_back(TextureCreation{self == gameThreadId, held});
    }
    return originalCreateTexture(device, width, height, levels, usage, format, pool, texture, shared);
}

} // namespace

void watchTextureCreation() {
    IDirect3DDevice9* device = Sim::Display::device();
    // Installing twice would store the recorder as the original, and it would then call itself
    // without end.
    if (device == nullptr || originalCreateTexture != nullptr) {
        return;
    }
    // Whichever thread calls this counts as the game thread in the records.
    gameThreadId = GetCurrentThreadId();
    // The sim gave the device a table of its own, so the slot can be replaced in place.
    void** table = *reinterpret_cast<void***>(device);
    // Saved before the slot is replaced, as the recorder calls through it.
    originalCreateTexture = reinterpret_cast<CreateTextureFn>(table[createTextureSlot]);
    table[createTextureSlot] = reinterpret_cast<void*>(&recordCreateTexture);
}

std::vector<TextureCreation> textureCreations() {
    std::lock_guard guard(creationsMutex);
    // Returns a copy made under the lock, so the caller can go through it while further textures
    // are created.
    return creations;
}

void clearTextureCreations() {
    std::lock_guard guard(creationsMutex);
    creations.clear();
}

void beginFrame(std::uint32_t background) {
    IDirect3DDevice9* device = Sim::Display::device();
    // The render state is set anew for each frame, so nothing carries over from the drawing of the
    // last one.
    Sim::DrawRecord::setGameRenderState(device);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
}

std::vector<std::uint32_t> finishFrame(const std::string& screenshot) {
    IDirect3DDevice9* device = Sim::Display::device();
    device->EndScene();
    int width = 0;
    int height = 0;
    // Read before Present, after which the contents of the back buffer can no longer be relied on.
    std::vector<std::uint32_t> pixels = Sim::DrawRecord::backBuffer(width, height);
    if (!screenshot.empty()) {
        Sim::Display::screenshot(screenshot);
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // The tests address pixels in a 640x480 frame. With any other size the result is empty, so
    // callers should check for that before they look up pixels.
    if (width != 640 || height != 480) {
        ADD_FAILURE() << "back buffer " << width << "x" << height;
        pixels.clear();
    }
    return pixels;
}

} // namespace ImageTest
