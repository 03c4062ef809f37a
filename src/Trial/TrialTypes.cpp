/*
 * Looks up a trial file's type name in a table of creators, which starts out empty on a build
 * without _WIN32.
 */
#include "Trial/TrialBase.hpp"
#ifdef _WIN32
#include "Trial/ComboTrial/ComboTrial.hpp"
#endif

std::unique_ptr<TrialBase> currentTrial;

std::map<std::string, TrialFactory> trialFactories = {
#ifdef _WIN32
        {"combo", comboTrialFactory},
#endif
};

TrialBase* createTrial(const char* folder, VornLib::Character character, const nlohmann::json& json) {
    auto type = json.find("type");
    // Tested first because get<std::string> below throws on a non-string value.
    if (type == json.end() || !type->is_string()) {
        return nullptr;
    }
    auto& factory = checkedLookup(trialFactories, type->get<std::string>());
    return factory(folder, character, json);
}

bool isTrialTypeKnown(const std::string& type) {
    return trialFactories.count(type) != 0;
}
