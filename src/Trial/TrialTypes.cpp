#include "Trial/TrialBase.hpp"

std::unique_ptr<TrialBase> currentTrial;

std::map<std::string, TrialFactory> trialFactories = {
};

TrialBase* createTrial(const char* folder, VornLib::Character character, const nlohmann::json& json) {
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) {
        return nullptr;
    }
    auto& factory = checkedLookup(trialFactories, type->get<std::string>());
    return factory(folder, character, json);
}

bool isTrialTypeKnown(const std::string& type) {
    return trialFactories.count(type) != 0;
}
