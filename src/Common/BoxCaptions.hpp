/*
 * Holds message box captions as compile-time constants shared by the code that includes it. Being
 * inline, each is one object across the whole program, so the header can be included anywhere
 * without duplicate definitions. They are narrow literals with static lifetime: they suit the A
 * form of the message box call, and nobody frees them.
 */
#pragma once
// The captions of the mod's message boxes, in one place so that a box of a kind always says the same.

namespace caption {

inline constexpr const char* trialPackLoadingError = "Trial pack loading error";
inline constexpr const char* trialPackWarning = "Trial pack warning";
inline constexpr const char* trialPackPlugin = "Trial pack plug-in";
// Differs from the first caption only by the missing "pack", so the two are easily swapped.
inline constexpr const char* trialLoadingError = "Trial loading error";
inline constexpr const char* loadingError = "Loading error";
inline constexpr const char* savingError = "Saving error";
// The one caption that ends with a full stop.
inline constexpr const char* unsavedChanges = "Unsaved changes.";
inline constexpr const char* packOutroLoadingError = "Pack outro loading error";
inline constexpr const char* cardNamesFailed = "Loading card names failed";
inline constexpr const char* cardCostsFailed = "Loading card costs failed";
inline constexpr const char* invalidSkillArray = "Invalid skill array";
inline constexpr const char* incompatibleParameters = "Incompatible parameters";
inline constexpr const char* invalidScoreElement = "Invalid score element";
inline constexpr const char* invalidCombo = "Invalid combo";
inline constexpr const char* invalidMoveString = "Invalid move string";
inline constexpr const char* tooManyMoves = "Too many moves";
// In a window title the ampersand shows as it is and needs no doubling.
inline constexpr const char* invalidChargeAndDelay = "Invalid charge&delay string";
inline constexpr const char* invalidCharge = "Invalid charge string";
inline constexpr const char* invalidDelay = "Invalid delay string";
inline constexpr const char* macroRecordingFailed = "Macro input recording failed";
inline constexpr const char* sRankRequirementError = "S rank requirement error";
inline constexpr const char* introLoadingError = "Intro loading error";
inline constexpr const char* outroLoadingError = "Outro loading error";

} // namespace caption
