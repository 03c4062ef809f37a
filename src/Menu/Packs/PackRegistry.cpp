#include "Menu/Packs/Pack.hpp"

std::vector<std::shared_ptr<Pack>> loadedPacks;
std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByNameOrMode;
std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByCategory;
std::vector<std::string> packNameList;
std::vector<std::string> packCategoryList;
std::vector<std::string> packModeList;
