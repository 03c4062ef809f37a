#pragma once
// Best ranks of a pack's scenarios for getTrialScores. The packs live in the menu layer above this
// one, so the menu hands the lookup in (Menu/TrialMenu/TrialHandIn.cpp); unset, no pack is known.
#include <string>
#include <vector>

namespace ScriptApi {

using TrialScoresLookup = std::vector<int> (*)(const std::string& nameOrMode, const std::string& category);
extern TrialScoresLookup trialScoresLookup;

} // namespace ScriptApi
