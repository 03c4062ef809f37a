#include "Script.hpp"
#include <windows.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include "host/Host.hpp"

namespace Sim {
namespace {

bool* keyFlag(const std::string& name) {
    DeviceKeys& keys = deviceKeys();
    static const std::map<std::string, bool DeviceKeys::*> names = {
        {"left", &DeviceKeys::left},   {"right", &DeviceKeys::right},
        {"up", &DeviceKeys::up},       {"down", &DeviceKeys::down},
        {"a", &DeviceKeys::a},         {"b", &DeviceKeys::b},
        {"c", &DeviceKeys::c},         {"d", &DeviceKeys::d},
        {"change", &DeviceKeys::changeCard}, {"spell", &DeviceKeys::spellcard},
        {"pause", &DeviceKeys::pause}, {"confirm", &DeviceKeys::a},
        {"cancel", &DeviceKeys::b},
    };
    auto it = names.find(name);
    return it == names.end() ? nullptr : &(keys.*(it->second));
}

int answerId(const std::string& word) {
    static const std::map<std::string, int> answers = {
        {"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
        {"ignore", IDIGNORE}, {"yes", IDYES}, {"no", IDNO},
    };
    auto it = answers.find(word);
    if (it != answers.end()) {
        return it->second;
    }
    return std::stoi(word);
}

int positiveCount(const std::string& word) {
    int count = std::stoi(word);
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

std::vector<ScriptStep> parseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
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
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("script line " + std::to_string(number) + ": " + why);
        };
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
                steps.push_back({verb == "press" ? ScriptStep::Press : ScriptStep::Release, needKeys(1, w.size()), 0, "", number});
            } else if (verb == "hold" || verb == "tap") {
                std::size_t keysEnd = verb == "hold" ? w.size() - 1 : w.size();
                if (verb == "hold" && w.size() < 3) {
                    fail("hold needs keys and a frame count");
                }
                auto keys = needKeys(1, keysEnd);
                int frames = verb == "hold" ? positiveCount(w.back()) : 1;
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
            } else {
                fail("unknown step " + verb);
            }
        } catch (const std::logic_error&) {
            fail("bad number");
        }
    }
    return steps;
}

} // namespace Sim
