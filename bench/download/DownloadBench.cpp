// A 50 MB file from a loopback static server through the HTTP client against curl (-o /dev/null) on the
// same file and server, side by side: "download: <curl's time / ours> (<ours> vs <curl>)", the body
// handed on in blocks as curl does; "download-whole" keeps the whole body in memory. curl reports its
// own transfer time, so neither side pays for starting a process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "Network/Http.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t fileSize = 50 * 1000 * 1000;

HttpRequest bigFile(std::uint16_t port) {
    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = "127.0.0.1";
    request.port = port;
    request.path = "/big.bin";
    return request;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// As curl -o /dev/null does: the body handed on block by block (what a pack download does with an
// archive on its way to the disk).
double streamedMilliseconds(std::uint16_t port) {
    const auto start = std::chrono::steady_clock::now();
    Socket socket;
    std::size_t received = 0;
    makeHttpDownload(
            socket, bigFile(port), [&](std::string_view block) { received += block.size(); }, fileSize);
    const double ms = since(start);
    return received == fileSize ? ms : -1;
}

// The whole body kept in memory.
double wholeMilliseconds(std::uint16_t port) {
    const auto start = std::chrono::steady_clock::now();
    Socket socket;
    const HttpResponse response = makeHttpRequest(socket, bigFile(port), 64 * 1024 * 1024);
    const double ms = since(start);
    return response.body.size() == fileSize ? ms : -1;
}

double curlMilliseconds(std::uint16_t port) {
    const std::string command =
            "curl -s -o /dev/null -w '%{size_download} %{time_total}' http://127.0.0.1:" + std::to_string(port) +
            "/big.bin";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    double size = 0, seconds = 0;
    const int read = std::fscanf(pipe, "%lf %lf", &size, &seconds);
    pclose(pipe);
    return read == 2 && size == fileSize ? seconds * 1000 : -1;
}

} // namespace

int main() {
    if (std::system("curl --version >/dev/null 2>&1") != 0) {
        std::printf("download: 0 (curl is not installed)\n");
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / ("vantrel-bench-download-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        std::string data(fileSize, '\0');
        for (std::size_t i = 0; i < data.size(); i++)
            data[i] = static_cast<char>((i * 131) ^ (i >> 11));
        std::ofstream(folder / "big.bin", std::ios::binary) << data;
    }
    const fs::path portFile = folder / "port";
    // The server lives as long as the pipe to its stdin.
    const std::string command = "python3 '" SERVE_SCRIPT "' '" + folder.string() + "' '" + portFile.string() + "'";
    FILE* server = popen(command.c_str(), "w");
    std::uint16_t port = 0;
    for (int i = 0; i < 100 && port == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(portFile);
        int value = 0;
        if (in >> value)
            port = static_cast<std::uint16_t>(value);
    }
    int status = 0;
    if (port == 0) {
        std::printf("download: 0 (the loopback server did not start)\n");
        status = 1;
    } else {
        double ours = 1e300, whole = 1e300, peer = 1e300;
        bool failed = false;
        for (int round = 0; round < 7 && !failed; round++) {
            const double a = streamedMilliseconds(port);
            const double b = curlMilliseconds(port);
            const double c = wholeMilliseconds(port);
            failed = a < 0 || b < 0 || c < 0;
            ours = std::min(ours, a);
            peer = std::min(peer, b);
            whole = std::min(whole, c);
        }
        if (failed) {
            std::printf("download: 0 (a download came back incomplete)\n");
        } else {
            std::printf("download: %.2f (%.1f ms vs %.1f ms)\n", peer / ours, ours, peer);
            std::printf("download-whole: %.2f (%.1f ms vs %.1f ms)\n", peer / whole, whole, peer);
        }
    }
    if (server != nullptr)
        pclose(server);
    fs::remove_all(folder);
    return status;
}
