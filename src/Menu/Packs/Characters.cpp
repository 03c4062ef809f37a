/*
 * Holds two tables of folder names by character id that share no id and together cover 0 to 19, so
 * merging them loses nothing.
 */
#include "Menu/Packs/Characters.hpp"

const std::map<int, std::string> swrCharacters = {
        {2, "sakuya"},  {5, "youmu"}, {6, "remilia"},  {7, "yuyuko"}, {8, "yukari"},  {9, "suika"},
        {10, "udonge"}, {11, "aya"},  {12, "komachi"}, {13, "iku"},   {14, "tenshi"},
};

std::map<int, std::string> coreCharacterNames = {
        {0, "reimu"},   {1, "marisa"},  {3, "alice"},   {4, "patchouli"}, {15, "sanae"},
        {16, "chirno"}, {17, "meirin"}, {18, "utsuho"}, {19, "suwako"},
};
