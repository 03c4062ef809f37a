#include "VornLib/MusicLoopPoints.hpp"
#include <algorithm>
#include <vector>
#include "VornLib/Address.hpp"
#include "VornLib/Patch.hpp"
#include "VornLib/Records.hpp"

namespace VornLib::MusicLoopPoints {

namespace {

using LoopPointReader = int(__stdcall*)(void* music);

struct Request {
    const void* owner;
    double start;
    double end;
};

// Oldest first.
std::vector<Request> requests;
CallRedirect<LoopPointReader> redirect;

// Runs in place of the game's loop-point reader at the music load that follows the requests.
int __stdcall readRequestedLoopPoints(void* music) {
    auto* object = static_cast<MusicObject*>(music);
    if (!requests.empty()) {
        object->loopStart = requests.back().start;
        object->loopEnd = requests.back().end;
    }
    requests.clear();
    redirect.restore();
    return 1;
}

std::vector<Request>::iterator requestOf(const void* owner) {
    return std::find_if(requests.begin(), requests.end(), [owner](const Request& r) { return r.owner == owner; });
}

} // namespace

void arm(const void* owner, double start, double end) {
    if (auto found = requestOf(owner); found != requests.end()) {
        requests.erase(found);
    }
    requests.push_back({owner, start, end});
    // Redirected already: the saved target stays the game's reader, never this hook.
    if (!redirect) {
        redirect = CallRedirect<LoopPointReader>("music loop points", Address::musicLoopPointCall,
                                                 &readRequestedLoopPoints);
        if (!redirect) {
            requests.clear(); // the failure is reported; the load reads the game's own points
        }
    }
}

void disarm(const void* owner) {
    if (auto found = requestOf(owner); found != requests.end()) {
        requests.erase(found);
    }
    if (requests.empty()) {
        redirect.restore();
    }
}

bool armedBy(const void* owner) {
    return requestOf(owner) != requests.end();
}

bool armed() {
    return static_cast<bool>(redirect);
}

} // namespace VornLib::MusicLoopPoints
