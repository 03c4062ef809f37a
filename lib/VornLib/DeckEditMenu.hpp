#pragma once
// The host's deck-construction screen as the editor opens it in battle, the profile record it is given,
// and the host's ordered map that holds the screen's card counts.
//
// The map has the node layout this library reads the host's standard map with (see PackedFiles.hpp):
// a header word, the head node (isNil set; its parent is the root, its left the first node, its right
// the last) and the element count. The program fills it whole: a balanced tree whose nodes are black
// but for the deepest level, which keeps the host's red-black rules, so the host may go on inserting.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include "VornLib/Address.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/GameString.hpp"
#include "VornLib/HostSprite.hpp"
#include "VornLib/HostTree.hpp"
#include "VornLib/Layout.hpp"

namespace VornLib {

namespace Address {
// Where the deck screen, once left, judges the deck: the editor's hook is called here, and the host
// goes on at the resume address with the answer in its result register.
inline constexpr HostAddress deckScreenClosedSite = 0x450121;
inline constexpr HostAddress deckScreenClosedResume = 0x45017F;
// The host's call of the deck screen's constructor; its operand names the constructor.
inline constexpr HostAddress deckEditMenuConstructorCall = 0x44D52A;
// The screen's virtual table (the program never reads it; the host simulation puts its screen there).
inline constexpr HostAddress deckEditMenuVtable = 0x859A80;
} // namespace Address

// Bytes the editor saves and rewrites at the deck screen's closing site: a near call and a near jump.
inline constexpr std::size_t deckScreenPatchSize = 10;

struct CardCountNode {
    CardCountNode* left;
    CardCountNode* parent;
    CardCountNode* right;
    std::uint8_t color; // 0 red, 1 black
    std::uint8_t isNil;
    std::uint8_t _padding[2];
    std::uint16_t card;
    std::uint8_t copies;
    std::uint8_t _padding2;
};
VORNLIB_CHECK_OFFSET(CardCountNode, isNil, 13);
VORNLIB_CHECK_OFFSET(CardCountNode, card, 16);
VORNLIB_CHECK_OFFSET(CardCountNode, copies, 18);
VORNLIB_CHECK_SIZE(CardCountNode, 20);

// Card id to number of copies, iterated in ascending id.
struct CardCountMap {
    void* _unused;
    CardCountNode* head;
    std::uint32_t count;

    using Entries = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

    // The entries in ascending id. Never follows more links than the count allows, so that a broken
    // tree cannot loop.
    Entries entries() const;
    // Frees every node (on the game heap); the head stays.
    void clear();
    // Replaces the content with these entries, which must be in ascending id without repeats.
    void assign(const Entries& sorted);
    // Makes an empty map with a new head node (what the host's constructor does).
    void construct();
};
VORNLIB_CHECK_SIZE(CardCountMap, 12);

namespace CardCountTree {

inline constexpr std::uint8_t red = 0;
inline constexpr std::uint8_t black = 1;

inline CardCountNode* newNode(CardCountNode* head) {
    auto* node = static_cast<CardCountNode*>(gameAlloc(sizeof(CardCountNode)));
    std::memset(node, 0, sizeof(*node));
    node->left = node->right = node->parent = head;
    return node;
}

// A balanced subtree of sorted[begin, end); nodes deeper than blackDepth are red, which keeps every
// path's black count equal however full the last level is.
inline CardCountNode* build(const CardCountMap::Entries& sorted, std::size_t begin, std::size_t end,
                            CardCountNode* parent, CardCountNode* head, int depth, int blackDepth) {
    if (begin >= end) {
        return head;
    }
    std::size_t middle = begin + (end - begin) / 2;
    CardCountNode* node = newNode(head);
    node->card = sorted[middle].first;
    node->copies = sorted[middle].second;
    node->parent = parent;
    node->color = depth > blackDepth ? red : black;
    node->left = build(sorted, begin, middle, node, head, depth + 1, blackDepth);
    node->right = build(sorted, middle + 1, end, node, head, depth + 1, blackDepth);
    return node;
}

} // namespace CardCountTree

inline CardCountMap::Entries CardCountMap::entries() const {
    Entries result;
    walkHostTree(head, count, [&](const CardCountNode* node) {
        result.emplace_back(node->card, node->copies);
        return true;
    });
    return result;
}

inline void CardCountMap::clear() {
    if (head == nullptr) {
        return;
    }
    // Post-order without recursion: free a node once both its children are gone.
    CardCountNode* node = head->parent;
    std::uint32_t freed = 0;
    while (node != nullptr && node != head && !node->isNil && freed <= count) {
        if (node->left != head && node->left != nullptr && !node->left->isNil) {
            node = node->left;
        } else if (node->right != head && node->right != nullptr && !node->right->isNil) {
            node = node->right;
        } else {
            CardCountNode* parent = node->parent;
            if (parent != head && parent != nullptr) {
                (parent->left == node ? parent->left : parent->right) = head;
            }
            gameFree(node);
            freed++;
            node = parent;
        }
    }
    head->parent = head->left = head->right = head;
    count = 0;
}

inline void CardCountMap::assign(const Entries& sorted) {
    clear();
    if (sorted.empty()) {
        return;
    }
    // Levels that are full: the deepest, partly filled level goes red.
    int fullLevels = 0;
    while ((std::size_t(1) << (fullLevels + 1)) - 1 <= sorted.size()) {
        fullLevels++;
    }
    CardCountNode* root = CardCountTree::build(sorted, 0, sorted.size(), head, head, 0, fullLevels - 1);
    head->parent = root;
    CardCountNode* first = root;
    while (first->left != head) {
        first = first->left;
    }
    CardCountNode* last = root;
    while (last->right != head) {
        last = last->right;
    }
    head->left = first;
    head->right = last;
    count = static_cast<std::uint32_t>(sorted.size());
}

inline void CardCountMap::construct() {
    head = static_cast<CardCountNode*>(gameAlloc(sizeof(CardCountNode)));
    std::memset(head, 0, sizeof(*head));
    head->left = head->right = head->parent = head;
    head->color = CardCountTree::black;
    head->isNil = 1;
    count = 0;
}

// The host's profile record; the deck screen shows its name sprite and name.
struct ProfileInfo {
    std::int32_t _word0 = 0;
    Sprite nameSprite;
    GameString _string;
    GameString name;
    std::int32_t _word208 = 0;
    std::int32_t _words[200] = {};
    std::uint8_t _records[80][20] = {};
};
VORNLIB_CHECK_SIZE(ProfileInfo, 2612);

// The deck-construction screen (2112 bytes on the game heap); only these fields are the program's.
struct DeckEditMenu {
    union {
        VORNLIB_FIELD(0x000, void**, vtable)
        VORNLIB_FIELD(0x4F2, std::uint8_t, leaving)
        VORNLIB_FIELD(1128, CardCountMap, editedCards)
        VORNLIB_FIELD(1201, std::uint8_t, displayedNumberOfCards)
        std::uint8_t _size[2112];
    };
};
VORNLIB_CHECK_OFFSET(DeckEditMenu, leaving, 0x4F2);
VORNLIB_CHECK_OFFSET(DeckEditMenu, editedCards, 1128);
VORNLIB_CHECK_OFFSET(DeckEditMenu, displayedNumberOfCards, 1201);
VORNLIB_CHECK_SIZE(DeckEditMenu, 2112);

// The screen's constructor, on a block of sizeof(DeckEditMenu) bytes of the game heap: (profile, the
// side's character id, the portrait). Found through the operand of the host's own call of it.
using DeckEditMenuConstructor = DeckEditMenu*(__thiscall*)(void* block, ProfileInfo* profile, std::int32_t character,
                                                           Sprite* portrait);
DeckEditMenuConstructor deckEditMenuConstructor();

} // namespace VornLib
