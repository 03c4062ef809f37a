/*
 * Turns a script text into a flat list of timed steps and carries out those that need no frame.
 * parseScript checks a line while reading it, so key names and numbers are settled before any step
 * of the list can run, and one line may expand into several steps, such as press, wait and
 * release. performStep then acts on keyboard, dialog, file and image-load steps, while setKey
 * writes the flags of the simulated device. A rejected line surfaces as a std::runtime_error that
 * carries its number.
 */
#include "Script.hpp"
#include <windows.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "host/Keyboard.hpp"
#include "loader/Intercepts.hpp"

namespace Sim {
namespace {

// Returns a pointer into the DeviceKeys object, so a write through it changes the device itself,
// or nullptr for an unknown name. "confirm" shares its flag with "a" and "cancel" with "b", so
// releasing one name of a pair releases the other too.
bool* keyFlag(const std::string& name) {
    DeviceKeys& keys = deviceKeys();
    static const std::map<std::string, bool DeviceKeys::*> names = {
            {"left", &DeviceKeys::left},
            {"right", &DeviceKeys::right},
            {"up", &DeviceKeys::up},
            {"down", &DeviceKeys::down},
            {"a", &DeviceKeys::a},
            {"b", &DeviceKeys::b},
            {"c", &DeviceKeys::c},
            {"d", &DeviceKeys::d},
            {"change", &DeviceKeys::changeCard},
            {"spell", &DeviceKeys::spellcard},
            {"pause", &DeviceKeys::pause},
            {"confirm", &DeviceKeys::a},
            {"cancel", &DeviceKeys::b},
    };
    auto it = names.find(name);
    return it == names.end() ? nullptr : &(keys.*(it->second));
}

// Takes a button word or, failing that, a number: "retry" gives IDRETRY and "7" gives 7. A word
// such as "maybe" makes std::stoi throw, which parseScript reports as a bad number.
int answerId(const std::string& word) {
    static const std::map<std::string, int> answers = {
            {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
            {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
    };
    auto it = answers.find(word);
    if (it != answers.end()) {
        return it->second;
    }
    return std::stoi(word);
}

int positiveCount(const std::string& word) {
    int count = std::stoi(word);
    // Zero passes, so "hold a 0" is valid. Negatives must stop here because a Sleep step casts its
    // count to DWORD, where -1 would become INFINITE.
    if (count < 0) {
        throw std::invalid_argument("negative count");
    }
    return count;
}

} // namespace

bool setKey(const std::string& name, bool down) {
    bool* flag = keyFlag(name);
    if (flag == nullptr) {
        return false;
    }
    *flag = down;
    return true;
}

void performStep(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::KeyDown:
            Keyboard::keyDown(step.count);
            break;
        case ScriptStep::KeyUp:
            Keyboard::keyUp(step.count);
            break;
        case ScriptStep::Type:
            Keyboard::typeText(step.name);
            break;
        case ScriptStep::FileAnswer:
            queueFileDialogAnswer(step.name);
            break;
        case ScriptStep::Sleep:
            // Time for the game's worker threads (image loads) without a frame passing.
            Sleep(static_cast<DWORD>(step.count));
            break;
        case ScriptStep::Copy:
            // An outside edit of the game folder at an exact frame.
            if (!CopyFileA(step.name.c_str(), step.target.c_str(), FALSE)) {
                // A failed copy is logged and the run goes on. The FALSE above lets the copy
                // overwrite an existing target.
                log().event("sim-error", {{"text", "copy failed"}, {"from", step.name}, {"to", step.target}});
            }
            break;
        case ScriptStep::Lock: {
            // Another program holding the file open without sharing, until the end of the run.
            HANDLE file = CreateFileA(step.name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
            // The handle is stored nowhere, so nothing here can close it and Windows frees it when
            // the process ends. Share mode 0 makes other attempts to open the file for reading or
            // writing fail until then.
            if (file == INVALID_HANDLE_VALUE) {
                log().event("sim-error", {{"text", "lock failed"}, {"path", step.name}});
            }
            break;
        }
        case ScriptStep::HoldLoads:
            holdImageLoads(step.name, true);
            break;
        case ScriptStep::ReleaseLoads:
            holdImageLoads(step.name, false);
            break;
        // Press, Release, Wait, Answer and Screenshot end up here and do nothing, so they are left
        // to the caller.
        default:
            break;
    }
}

std::vector<ScriptStep> parseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines count too, because continue still runs the increment, so errors give
    // the line as an editor shows it.
    for (int number = 1; std::getline(lines, line); number++) {
        // Cuts from # wherever it stands, so a typed text or a file path cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        // Throws std::runtime_error, which the std::logic_error handler below does not catch, so
        // the specific message reaches the caller unchanged.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("script line " + std::to_string(number) + ": " + why);
        };
        // Copies the words in [from, to) and checks the names now, so that Press and Release steps
        // carry names setKey knows. from must not exceed to, or the vector would be built from a
        // reversed range.
        auto needKeys = [&](std::size_t from, std::size_t to) {
            std::vector<std::string> keys(w.begin() + from, w.begin() + to);
            if (keys.empty()) {
                fail("no key given");
            }
            for (auto& key : keys) {
                if (keyFlag(key) == nullptr) {
                    fail("unknown key " + key);
                }
            }
            return keys;
        };
        try {
            const std::string& verb = w[0];
            if (verb == "press" || verb == "release") {
                steps.push_back({verb == "press" ? ScriptStep::Press : ScriptStep::Release, needKeys(1, w.size()), 0,
                                 "", number});
            } else if (verb == "hold" || verb == "tap") {
                std::size_t keysEnd = verb == "hold" ? w.size() - 1 : w.size();
                // Has to come before needKeys: a lone "hold" is one word, so keysEnd is 0 and the
                // range from 1 to 0 would be invalid.
                if (verb == "hold" && w.size() < 3) {
                    fail("hold needs keys and a frame count");
                }
                auto keys = needKeys(1, keysEnd);
                int frames = verb == "hold" ? positiveCount(w.back()) : 1;
                // "hold a b 10" becomes press a and b, wait 10, release both; tap waits 1. The
                // three steps share one line number.
                steps.push_back({ScriptStep::Press, keys, 0, "", number});
                steps.push_back({ScriptStep::Wait, {}, frames, "", number});
                steps.push_back({ScriptStep::Release, keys, 0, "", number});
            } else if (verb == "wait") {
                if (w.size() != 2) {
                    fail("wait needs a frame count");
                }
                steps.push_back({ScriptStep::Wait, {}, positiveCount(w[1]), "", number});
            } else if (verb == "answer") {
                if (w.size() != 2) {
                    fail("answer needs one button");
                }
                steps.push_back({ScriptStep::Answer, {}, answerId(w[1]), "", number});
            } else if (verb == "screenshot") {
                if (w.size() != 2) {
                    fail("screenshot needs a name");
                }
                steps.push_back({ScriptStep::Screenshot, {}, 0, w[1], number});
            } else if (verb == "type") {
                // The rest of the line as typed, from the first character after "type ".
                std::size_t at = line.find("type") + 4;
                // at is the index of the blank after the verb: in "type hi there" it is 4 and the
                // text starts at 5, with its inner spaces kept.
                if (at >= line.size() || w.size() < 2) {
                    fail("type needs a text");
                }
                std::string typed = line.substr(at + 1);
                // getline leaves the \r of a Windows line ending in place, unlike the word
                // splitting, which treats it as a blank.
                while (!typed.empty() && (typed.back() == '\r' || typed.back() == ' ')) {
                    typed.pop_back();
                }
                steps.push_back({ScriptStep::Type, {}, 0, typed, number});
                steps.push_back({ScriptStep::Wait, {}, 1, "", number});
            } else if (verb == "key") {
                if (w.size() != 2 && w.size() != 3) {
                    fail("key needs a key and an optional frame count");
                }
                int code = Keyboard::keyCode(w[1]);
                if (code < 0) {
                    fail("unknown keyboard key " + w[1]);
                }
                int frames = w.size() == 3 ? positiveCount(w[2]) : 1;
                steps.push_back({ScriptStep::KeyDown, {}, code, "", number});
                steps.push_back({ScriptStep::Wait, {}, frames, "", number});
                steps.push_back({ScriptStep::KeyUp, {}, code, "", number});
            } else if (verb == "sleep") {
                if (w.size() != 2) {
                    fail("sleep needs milliseconds");
                }
                steps.push_back({ScriptStep::Sleep, {}, positiveCount(w[1]), "", number});
            } else if (verb == "copy") {
                if (w.size() != 3) {
                    fail("copy needs a source and a destination");
                }
                // Both paths come from the split words, so neither can contain a space, unlike the
                // path of a file step.
                ScriptStep step{ScriptStep::Copy, {}, 0, w[1], number};
                step.target = w[2];
                steps.push_back(step);
            } else if (verb == "lock") {
                if (w.size() != 2) {
                    fail("lock needs a file");
                }
                steps.push_back({ScriptStep::Lock, {}, 0, w[1], number});
            } else if (verb == "hold-load" || verb == "release-load") {
                if (w.size() != 2) {
                    fail(verb + " needs a file");
                }
                steps.push_back(
                        {verb == "hold-load" ? ScriptStep::HoldLoads : ScriptStep::ReleaseLoads, {}, 0, w[1], number});
            } else if (verb == "file") {
                if (w.size() < 2) {
                    fail("file needs a path or cancel");
                }
                std::string path = line.substr(line.find("file") + 5);
                while (!path.empty() && (path.back() == '\r' || path.back() == ' ')) {
                    path.pop_back();
                }
                steps.push_back({ScriptStep::FileAnswer, {}, 0, path == "cancel" ? std::string() : path, number});
            } else {
                fail("unknown step " + verb);
            }
        } catch (const std::logic_error&) {
            // Collects what std::stoi throws for non-numbers and out-of-range values, both derived
            // from std::logic_error, and the negative counts refused by positiveCount.
            fail("bad number");
        }
    }
    return steps;
}

} // namespace Sim
