/*
 * Defines the shared card table, which starts empty.
 */
#include "Trial/ComboTrial/CardNames.hpp"

std::map<std::int32_t, std::map<std::uint16_t, CardListEntry>> characterCardNames;
