/*
 * Defines the display names of characters and scenes as two ordered lists, which are filled during
 * static initialization, so static initializers in other files must not rely on them.
 */
#include "VornLib/Enums.hpp"

namespace VornLib {

// Five names to a row, counted from zero: "Random Select" opens the fifth row at index 20.
const std::vector<std::string> characterFullNames = {
    "Reimu Hakurei", "Marisa Kirisame", "Sakuya Izayoi", "Alice Margatroid", "Patchouli Knowledge",
    "Youmu Konpaku", "Remilia Scarlet", "Yuyuko Saigyouji", "Yukari Yakumo", "Suika Ibuki",
    "Reisen Udongein Inaba", "Aya Shameimaru", "Komachi Onozuka", "Iku Nagae", "Tenshi Hinanawi",
    "Sanae Kochiya", "Cirno", "Hong Meiling", "Utsuho Reiuji", "Suwako Moriya",
    "Random Select", "Namazu", "Momiji Inubashiri", "Clownpiece", "Flandre Scarlet",
    "Rin Kaenbyou", "Yuuka Kazami", "Kaguya Houraisan", "Fujiwara no Mokou", "Mima",
    "Shou Tormaru", "Minamitsu Murasa", "Sekibanki", "Satori Komeiji", "Shinki",
};

// The numbered names show their own index: "Scene 4" stands at 4 and "Scene 17" at 17. The equal
// entries at 8 and 9 must both stay, or every later name shifts by one.
const std::vector<std::string> sceneNames = {
    "Startup logo", "Opening scene", "Title screen", "Local character select", "Scene 4",
    "Local battle", "Loading local game", "Scene 7", "Online character select", "Online character select",
    "Loading online match as host", "Loading online match as client", "Loading online battle as spectator",
    "Online battle as host", "Online battle as client", "Online battle as spectator", "Selecting scenario",
    "Scene 17", "Scene 18", "Scene 19", "Credits",
};

} // namespace VornLib
