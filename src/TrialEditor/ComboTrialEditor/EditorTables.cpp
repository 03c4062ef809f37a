/*
 * Holds the stage picker's order and the names shown for its ids. The two tables are kept in step
 * by hand: each id in the list has an entry in the map, so a new stage needs a line in both.
 */
#include "TrialEditor/ComboTrialEditor/EditorTables.hpp"

// The ids have gaps (6 to 10, 18 to 30, 34 to 36), so a position in this list is not a stage id.
const std::vector<std::int8_t> stageIds = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 30, 31, 32, 33, 34, 36, 37, 38, 100};

const std::map<int, std::string> stageNames = {
        {0, "Hakurei Shrine (Broken)"},
        {1, "Forest of Magic"},
        {2, "Creek of Genbu"},
        {3, "Youkai Mountain"},
        {4, "Mysterious Sea of Cloud"},
        {5, "Bhava Agra"},
        {6, "Space"},
        {10, "Hakurei Shrine"},
        {11, "Kirisame Magic Shop"},
        {12, "Scarlet Devil Mansion: Clock Tower"},
        {13, "Forest of Dolls"},
        {14, "Scarlet Devil Mansion: Library"},
        {15, "Netherworld"},
        {16, "Scarlet Devil Mansion: Foyer"},
        {17, "Hakugyokurou Snowy Garden"},
        {18, "Bamboo Forest of the Lost"},
        {30, "Shore of Misty Lake"},
        {31, "Moriya Shrine"},
        {32, "Mouth of Geyser"},
        {33, "Catwalk of Geyser"},
        {34, "Fusion Reactor Core"},
        {36, "Scarlet Devil Mansion: Clock Tower<br>(Sketch Background)"},
        {37, "Scarlet Devil Mansion: Clock Tower<br>(Blurry)"},
        {38, "Scarlet Devil Mansion: Clock Tower<br>(Sketch)"},
        {100, "Custom Stage ID"},
};
