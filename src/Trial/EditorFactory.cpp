/*
 * Finds the creator registered for the trial file's type and runs it; a type that is not a string
 * returns null before any lookup.
 */
#include "Trial/EditorFactory.hpp"

std::map<std::string, EditorFactory> editorFactories = {};

TrialBase* createEditor(const char* folder, const char* path, VornLib::Character character,
                        const nlohmann::json& json) {
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) {
        return nullptr;
    }
    auto& factory = checkedLookup(editorFactories, type->get<std::string>());
    return factory(folder, path, character, json);
}
