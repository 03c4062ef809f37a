#pragma once
// Every key of a pack's pack.json, by the object it sits in, in one table. The pack reader, the pack
// writer and the explorer's pack facts name keys only through it, so a key cannot be spelt one way
// when read and another when written.

namespace PackKeys {

// The pack object.
inline constexpr const char* author = "author";
inline constexpr const char* category = "category";
inline constexpr const char* characters = "characters";
inline constexpr const char* description = "description";
inline constexpr const char* icon = "icon";
inline constexpr const char* minVersion = "min_version";
inline constexpr const char* modes = "modes";
inline constexpr const char* name = "name";
inline constexpr const char* outro = "outro";
inline constexpr const char* requirement = "requirement";
inline constexpr const char* scenarios = "scenarios";
inline constexpr const char* stand = "stand";

// What a pack without a category (or with an empty one, which the writer leaves out) is listed under.
inline constexpr const char* noCategory = "no category";

// The "icon" object ("isPath" as in "stand"); "offset" holds "x" and "y", "rect" the four sides.
namespace Icon {
inline constexpr const char* isPath = "isPath";
inline constexpr const char* offset = "offset";
inline constexpr const char* path = "path";
inline constexpr const char* rect = "rect";
inline constexpr const char* scale = "scale";
inline constexpr const char* x = "x";
inline constexpr const char* y = "y";
inline constexpr const char* height = "height";
inline constexpr const char* left = "left";
inline constexpr const char* top = "top";
inline constexpr const char* width = "width";
inline constexpr const char* xMirror = "xMirror";
inline constexpr const char* yMirror = "yMirror";
} // namespace Icon

// The "stand" object: a picture path, or a game asset when "isPath" is false.
namespace Stand {
inline constexpr const char* isPath = "isPath";
inline constexpr const char* path = "path";
} // namespace Stand

// Each item of "scenarios".
namespace Scenario {
inline constexpr const char* description = "description";
inline constexpr const char* extra = "extra";
inline constexpr const char* file = "file";
inline constexpr const char* mayBeLocked = "may_be_locked";
inline constexpr const char* name = "name";
inline constexpr const char* nameHiddenWhenLocked = "name_hidden_when_locked";
inline constexpr const char* preview = "preview";
} // namespace Scenario

} // namespace PackKeys
