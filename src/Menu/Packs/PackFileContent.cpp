/*
 * Copies a loaded pack's members into the plain structures that the pack.json writer works on.
 * writePackJson takes its values from packFileContent, which converts every entry through
 * entryFileContent, and passes the writer the origins of the pack and of its entries next to them.
 * The pack itself is only read.
 */
#include "Menu/Packs/PackFileContent.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"

PackFileEntry entryFileContent(const TrialEntry& entry) {
    return {entry._description,         entry._file, entry._name, entry._preview, entry._extra, entry._mayBeLocked,
            entry._nameHiddenWhenLocked};
}

PackFileContent packFileContent(const Pack& pack) {
    PackFileContent content;
    content.author = pack._author;
    content.category = pack._category;
    content.characters = pack._characters;
    content.description = pack._description;
    if (pack._icon != nullptr) {
        const PackIcon& icon = *pack._icon;
        // The values go in by position, so their order must follow that of PackFileIcon.
        content.icon = PackFileIcon{icon._isPath,    icon._offset.x, icon._offset.y,   icon._path,
                                    icon._rect.left, icon._rect.top, icon._rect.width, icon._rect.height,
                                    icon._scale,     icon._xMirror,  icon._yMirror};
    }
    content.minVersion = pack._minVersion;
    content.modes = pack._modes;
    content.name = pack._name;
    content.outro = pack._outro;
    content.requirement = pack._requirement;
    for (const auto& entry : pack._entries) {
        content.entries.push_back(entryFileContent(*entry));
    }
    content.standPath = pack._standPath;
    content.standIsPath = pack._standIsPath;
    return content;
}

nlohmann::json writePackJson(const Pack& pack) {
    // Filled in the same entry order as packFileContent uses, so that index i means the same entry
    // in both lists. The pointers are borrowed from the pack.
    std::vector<const PackFileOrigin*> entryOrigins;
    for (const auto& entry : pack._entries) {
        entryOrigins.push_back(entry->_origin.get());
    }
    return writePackObject(packFileContent(pack), pack._origin.get(), entryOrigins);
}

std::vector<std::int8_t> packRanksInReaderOrder(const Pack& pack) {
    // Parallel lists: index i of both belongs to entry i.
    std::vector<bool> extra;
    std::vector<std::int8_t> ranks;
    for (const auto& entry : pack._entries) {
        extra.push_back(entry->_extra);
        ranks.push_back(entry->_score);
    }
    return ranksInReaderOrder(extra, ranks);
}
