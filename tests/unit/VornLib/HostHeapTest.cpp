// Host objects that live on the game heap: the allocator, the deck queue, strings, menus, sprites,
// cards, fonts and the CSV reader.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>
#include "HostTestSupport.hpp"
#include "VornLib/HostPatches.hpp"
#include "host/Archive.hpp"
#include "host/Game.hpp"
#include "host/HostObjects.hpp"
#include "VornLib/CsvParser.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/GameString.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostSprite.hpp"
#include "VornLib/IMenu.hpp"
#include "VornLib/SWRFont.hpp"

namespace {

using HostTest::HeapWatch;

// Installs the host before each test. Derived fixtures that override SetUp must call this one
// first.
class HostHeap : public ::testing::Test {
protected:
    void SetUp() override { HostTest::installHost(); }
};

// ---- allocator ----

TEST_F(HostHeap, AllocatorBlocksComeFromAndReturnToTheGameHeap) {
    // A HeapWatch counts from its own construction, so where it is declared decides which blocks a
    // test sees.
    HeapWatch heap;
    {
        std::vector<std::uint64_t, VornLib::GameAllocator<std::uint64_t>> values;
        for (std::uint64_t i = 0; i < 100; i++) {
            values.push_back(i * i);
        }
        EXPECT_GT(heap.allocations(), 0);
        // Growing to 100 values replaced the buffer several times; a count of 1 shows that each
        // outgrown buffer was given back.
        EXPECT_EQ(heap.liveBlocks(), 1); // the vector's current buffer
        std::list<int, VornLib::GameAllocator<int>> nodes = {1, 2, 3};
        // The vector's buffer plus one node for each of the three elements. This count relies on a
        // std::list that keeps its end node inside the object.
        EXPECT_EQ(heap.liveBlocks(), 4);
    }
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(HostHeap, GameFreeReleasesWhatTheGameOrTheProgramAllocated) {
    HeapWatch heap;
    void* fromProgram = VornLib::gameAlloc(40);
    void* fromGame = Sim::gameNew(24);
    EXPECT_EQ(heap.liveBlocks(), 2);
    // Both blocks go through the same call although they were allocated by different sides.
    VornLib::gameFree(fromProgram);
    VornLib::gameFree(fromGame);
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

// The host's reading of a side's deck: block (first + i) / 8 of the map, wrapped, element (first + i) % 8.
std::vector<std::uint16_t> hostReadDeck(const VornLib::PlayerInfo& side) {
    const auto& deck = side.effectiveDeck;
    std::vector<std::uint16_t> ids;
    for (std::uint32_t i = 0; i < deck._size; i++) {
        std::uint32_t position = deck._offset + i;
        // The block index wraps, not the position. With _offset 62 and a map of 8, i = 3 gives
        // position 65: block 8 wraps to 0, slot 1. An empty queue has _size 0, so the loop never
        // divides by its zero _mapSize.
        ids.push_back(deck._map[(position / 8) % deck._mapSize][position % 8]);
    }
    return ids;
}

TEST_F(HostHeap, DeckQueueMirrorsTheHostsLayout) {
    HeapWatch heap;
    // This is a view of a field in a global record, which outlives the test, so the queue has to
    // be cleared by hand at the end.
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(VornLib::leftPlayerInfo.effectiveDeck);
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < 20; i++) {
        ids.push_back(static_cast<std::uint16_t>(200 + i % 5));
    }
    deck.assign(ids.begin(), ids.end());
    EXPECT_EQ(hostReadDeck(VornLib::leftPlayerInfo), ids);
    EXPECT_EQ(heap.liveBlocks(), 4); // the map and three blocks of eight
    // The host's end of the queue changes it; the program reads the change.
    deck.pop_front();
    deck.push_front(999);
    EXPECT_EQ(hostReadDeck(VornLib::leftPlayerInfo).front(), 999);
    // One pop and one push at the front leave the other indexes as they were, so 19 is still the
    // last id: 200 + 19 % 5 = 204.
    EXPECT_EQ(deck[19], 204);
    deck.clear();
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
    EXPECT_EQ(VornLib::leftPlayerInfo.effectiveDeck._map, nullptr);
}

// ---- strings ----

TEST_F(HostHeap, GameStringKeepsShortTextsInline) {
    HeapWatch heap;
    {
        VornLib::GameString empty;
        EXPECT_EQ(empty.size(), 0u);
        EXPECT_EQ(empty.capacity(), 15u);
        EXPECT_STREQ(empty.c_str(), "");
        VornLib::GameString text;
        // Fifteen characters is the longest text that fits inline, so this assignment must not
        // touch the heap.
        text = "fifteen chars!!";
        EXPECT_EQ(std::string(text), "fifteen chars!!");
        EXPECT_EQ(text.capacity(), 15u);
    }
    EXPECT_EQ(heap.allocations(), 0);
    EXPECT_EQ(heap.frees(), 0);
}

TEST_F(HostHeap, GameStringGrowsOnTheGameHeap) {
    HeapWatch heap;
    {
        VornLib::GameString text;
        text = "sixteen chars..!";
        // One character over the inline limit moves the text to a heap block, and the capacity
        // goes from 15 to 31.
        EXPECT_EQ(text.capacity(), 31u);
        EXPECT_EQ(heap.liveBlocks(), 1);
        // The temporary std::string dies at the end of this statement, so the assignment has to
        // copy the characters and not keep the pointer.
        text = std::string(100, 'x').c_str();
        EXPECT_EQ(text.size(), 100u);
        EXPECT_EQ(heap.liveBlocks(), 1); // the old block went back
        VornLib::GameString copy(text);
        EXPECT_EQ(std::string(copy), std::string(100, 'x'));
        EXPECT_NE(copy.c_str(), text.c_str());
        VornLib::GameString assigned;
        assigned = copy;
        EXPECT_EQ(std::string(assigned), std::string(copy));
        // An assignment that freed its old block before reading the source would lose the text
        // here.
        assigned = assigned; // the game's assignment copes with its own source
        EXPECT_EQ(assigned.size(), 100u);
        // text, copy and assigned each own a separate block for their 100 characters.
        EXPECT_EQ(heap.liveBlocks(), 3);
    }
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(HostHeap, GameStringConvertsToAStandardStringOfItsLength) {
    VornLib::GameString text("a,b");
    std::string copy = text;
    EXPECT_EQ(copy, "a,b");
    EXPECT_EQ(copy.size(), 3u);
}

// ---- menus ----

class ClosingMenu : public VornLib::IMenu {
public:
    // The counters are static because the game deletes the menu, and the object can't be asked
    // afterwards.
    static inline int destroyed = 0;
    static inline int processed = 0;
    explicit ClosingMenu(std::string name) : _name(std::move(name)) {}
    ~ClosingMenu() override { destroyed++; }
    void _() override {}
    int onProcess() override {
        processed++;
        // A result of 0 tells the game to close the menu, which it then removes and deletes.
        return 0;
    }
    // Differs from the result of onProcess, so a call through the wrong table slot is noticed.
    int onRender() override { return 1; }

private:
    std::string _name; // owns memory of its own, freed by the destructor
};

TEST_F(HostHeap, MenuClosingOnItsFirstFrameIsDeletedByTheGame) {
    // The game is started and run for one frame before the watch begins, which keeps its start-up
    // allocations out of the counts.
    Sim::startGame();
    Sim::runFrame();
    HeapWatch heap;
    ClosingMenu::destroyed = ClosingMenu::processed = 0;
    // The 64-character name is allocated by std::string outside the game heap, so just the menu
    // object is counted.
    auto* menu = new ClosingMenu(std::string(64, 'm'));
    EXPECT_EQ(heap.liveBlocks(), 1); // the menu itself is on the game heap
    // From here the game owns the menu. The next frame deletes it, so the pointer must not be used
    // or deleted after that.
    VornLib::pushMenu(menu);
    EXPECT_EQ(VornLib::menuManager.count, 1u);
    Sim::runFrame();
    EXPECT_EQ(ClosingMenu::processed, 1);
    EXPECT_EQ(ClosingMenu::destroyed, 1);
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(HostHeap, MenuTableHasTheHostsSlotsFirst) {
    auto* menu = new ClosingMenu("x");
    // The object's first word points to its table of virtual functions, which is what the host
    // calls through.
    void** table = *reinterpret_cast<void***>(menu);
    using Process = int(__thiscall*)(void*);
    ClosingMenu::processed = 0;
    EXPECT_EQ(reinterpret_cast<Process>(table[2])(menu), 0);
    EXPECT_EQ(ClosingMenu::processed, 1);
    EXPECT_EQ(reinterpret_cast<Process>(table[3])(menu), 1);
    ClosingMenu::destroyed = 0;
    HeapWatch heap;
    // Slot 0 is the deleting destructor. The argument 1 makes it free the object's memory after
    // destroying it, so menu is gone after this call.
    reinterpret_cast<void*(__thiscall*)(void*, unsigned int)>(table[0])(menu, 1);
    EXPECT_EQ(ClosingMenu::destroyed, 1);
    // The menu was allocated before the watch began, so its release alone takes the count from 0
    // to -1.
    EXPECT_EQ(heap.liveBlocks(), -1);
}

// ---- sprites ----

TEST_F(HostHeap, SpriteForwardsToTheGamesImplementation) {
    VornLib::Sprite sprite;
    sprite.init(0x1234, 3, 4, 41, 65);
    // Read back from the host's side of the sprite, so this shows what actually arrived and not
    // what the wrapper was given.
    auto stored = Sim::hostSpriteTexture(&sprite);
    EXPECT_EQ(stored.handle, 0x1234u);
    EXPECT_EQ(stored.x, 3);
    EXPECT_EQ(stored.y, 4);
    EXPECT_EQ(stored.width, 41);
    EXPECT_EQ(stored.height, 65);
    // Through the table, as the game calls it.
    VornLib::Sprite* asGame = &sprite;
    asGame->setTexture(7, 0, 0, 1, 2);
    EXPECT_EQ(Sim::hostSpriteTexture(&sprite).handle, 7u);
    // The second call replaces the whole rectangle, not just the handle: the height goes from 65
    // to 2.
    EXPECT_EQ(Sim::hostSpriteTexture(&sprite).height, 2);
}

TEST_F(HostHeap, BitmapFreesItsPixelsOnTheGameHeap) {
    HeapWatch heap;
    {
        VornLib::BitmapData bitmap;
        // The bitmap takes ownership of the pixels, and its destructor frees them at the end of
        // this scope.
        bitmap._pixels = VornLib::gameAlloc(64);
    }
    // The object itself is placed in a game heap block, because the deleting destructor called
    // below returns that block to the game heap.
    auto* bitmap = new (VornLib::gameAlloc(sizeof(VornLib::BitmapData))) VornLib::BitmapData();
    bitmap->_pixels = VornLib::gameAlloc(16);
    void** table = *reinterpret_cast<void***>(bitmap);
    // Frees two blocks, the 16 bytes of pixels and the object. With the argument 0 the object's
    // own block would stay.
    reinterpret_cast<void*(__thiscall*)(void*, unsigned int)>(table[0])(bitmap, 1);
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

// ---- cards ----

class CardTest : public HostHeap {
protected:
    void SetUp() override {
        HostHeap::SetUp();
        // The character is only zeroed bytes seen through a pointer; no constructor or destructor
        // runs for it. The vector must not be resized while _character points into it.
        _memory.assign(sizeof(VornLib::CharacterManager), 0);
        _character = reinterpret_cast<VornLib::CharacterManager*>(_memory.data());
        // The arguments after the table are the card's id, type, cost and picture handle.
        Sim::setCardInfo(&_character->deckInfo, 200, 0, 3, 0x77);
        Sim::setCardInfo(&_character->deckInfo, 201, 1, 4, 0x78); // type 1 always costs 1
        Sim::setCardInfo(&_character->deckInfo, 202, 0, 5, 0);    // no picture
    }
    void TearDown() override {
        // Nothing destroys the character, so the hand's cards and blocks have to be released here,
        // before the bytes that hold its fields go away.
        VornLib::GameDeque<VornLib::Card>::of(_character->hand).clear();
        Sim::clearCardInfo(&_character->deckInfo);
    }
    std::vector<std::uint8_t> _memory;
    VornLib::CharacterManager* _character = nullptr;
};

TEST_F(CardTest, GenerateCard) {
    struct Case {
        std::uint16_t id;
        bool found;
        // 0xBEEF is the value the loop puts in beforehand, so expecting it for id 999 means that
        // the cost was not written.
        std::uint16_t cost;
        std::uint32_t picture; // 0: sprite not initialised
    };
    const Case cases[] = {
            {200, true, 3, 0x77},
            {201, true, 1, 0x78},
            {202, true, 5, 0},
            {999, false, 0xBEEF, 0},
    };
    for (const Case& c : cases) {
        VornLib::Card card;
        card.id = 0;
        card.cost = 0xBEEF;
        Sim::HostSpriteTexture untouched{0xAAAA, -1, -1, -1, -1};
        // Puts a marker where the host keeps the sprite's texture, eight bytes into the sprite.
        // Without it, a sprite that was never initialised could not be told from one set to handle
        // 0.
        std::memcpy(reinterpret_cast<char*>(&card.sprite) + 8, &untouched, sizeof(untouched));
        EXPECT_EQ(_character->generateCard(c.id, card), c.found) << c.id;
        // The id is written even when the card is not found, as with 999.
        EXPECT_EQ(card.id, c.id);
        // Card 201 was registered with cost 4 but is of type 1, so it comes out as 1, while card
        // 200 keeps its 3.
        EXPECT_EQ(card.cost, c.cost) << c.id;
        auto sprite = Sim::hostSpriteTexture(&card.sprite);
        if (c.picture != 0) {
            EXPECT_EQ(sprite.handle, c.picture);
            EXPECT_EQ(sprite.x, 0);
            EXPECT_EQ(sprite.y, 0);
            EXPECT_EQ(sprite.width, VornLib::hostRef<std::int32_t>(VornLib::Address::cardPictureWidth));
            EXPECT_EQ(sprite.height, VornLib::hostRef<std::int32_t>(VornLib::Address::cardPictureHeight));
        } else {
            EXPECT_EQ(sprite.handle, 0xAAAAu) << c.id;
        }
    }
}

TEST_F(CardTest, AddCardAppendsToTheHostsHand) {
    HeapWatch heap;
    VornLib::Card* first = _character->addCard(200);
    ASSERT_NE(first, nullptr);
    VornLib::Card* second = _character->addCard(201);
    ASSERT_NE(second, nullptr);
    // An unknown id must leave the hand as it was: the size and the card count below are still 2.
    EXPECT_EQ(_character->addCard(999), nullptr);
    EXPECT_EQ(_character->hand._size, 2u);
    EXPECT_EQ(_character->cardCount, 2);
    auto& hand = VornLib::GameDeque<VornLib::Card>::of(_character->hand);
    // addCard returns the address of the element inside the hand, not of a copy, and adding the
    // second card did not move the first.
    EXPECT_EQ(&hand[0], first);
    EXPECT_EQ(&hand[1], second);
    EXPECT_EQ(first->id, 200);
    EXPECT_EQ(first->cost, 3);
    EXPECT_EQ(second->cost, 1);
    EXPECT_EQ(Sim::hostSpriteTexture(&second->sprite).handle, 0x78u);
    // Emptied here so that the count can be checked while the watch exists; TearDown then clears
    // an already empty hand.
    hand.clear();
    EXPECT_EQ(heap.liveBlocks(), 0);
}

// ---- fonts ----

VornLib::FontDescription description(const char* face, int height) {
    VornLib::FontDescription d;
    // Zeroes the fields that are not set below and the last byte of faceName, which strncpy leaves
    // alone, so a long name still ends in a zero.
    std::memset(&d, 0, sizeof(d));
    std::strncpy(d.faceName, face, sizeof(d.faceName) - 1);
    d.r1 = d.g1 = d.b1 = 255;
    // Three different values, so that swapped colour channels would show.
    d.r2 = 200;
    d.g2 = 100;
    d.b2 = 50;
    d.height = height;
    d.weight = 400;
    d.shadow = true;
    d.bufferSize = 1000000;
    d.charSpaceX = -1;
    d.charSpaceY = -2;
    return d;
}

TEST_F(HostHeap, FontTakesItsDescription) {
    HeapWatch heap;
    // Other fonts may already be alive, so the test compares against this count and not against
    // zero.
    std::size_t fontsBefore = Sim::liveFonts();
    {
        VornLib::SWRFont font;
        VornLib::FontDescription d = description("MonoSpatialModSWR", 14);
        font.setDescription(d);
        font.create();
        const Sim::FontState* state = Sim::fontState(&font);
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(state->description.faceName, "MonoSpatialModSWR");
        EXPECT_EQ(state->description.height, 14);
        EXPECT_EQ(state->description.weight, 400);
        EXPECT_TRUE(state->description.shadow);
        EXPECT_EQ(state->description.r2, 200);
        EXPECT_EQ(state->description.b2, 50);
        EXPECT_EQ(state->description.bufferSize, 1000000);
        EXPECT_EQ(state->description.charSpaceY, -2);
        EXPECT_TRUE(state->created);
        EXPECT_EQ(Sim::liveFonts(), fontsBefore + 1);
        // The game keeps the 17-character face name in the font's string, on its heap.
        EXPECT_EQ(heap.liveBlocks(), 1);
        // Drops the game's state for the font, but the object and its face name string last until
        // the end of the scope.
        font.release();
        EXPECT_EQ(Sim::fontState(&font), nullptr);
    }
    // The font's destructor destroyed its string member.
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(Sim::liveFonts(), fontsBefore);
}

// ---- CSV ----

TEST_F(HostHeap, CsvReadsTheArchivesCardList) {
    HeapWatch heap;
    // Uses the standard allocator, so keeping the lines does not affect the heap counts.
    std::vector<std::vector<std::string>> lines;
    {
        VornLib::CsvParser parser("data/csv/reimu/spellcard.csv");
        do {
            std::vector<std::string> cells;
            for (int i = 0; i < 4; i++) {
                cells.push_back(parser.getNextCell());
            }
            lines.push_back(cells);
        } while (parser.goToNextLine());
        // Asking again after the last line still gives false.
        EXPECT_FALSE(parser.goToNextLine());
    }
    ASSERT_EQ(lines.size(), 13u);
    // The spaces around a cell's text are kept.
    EXPECT_EQ(lines[0], (std::vector<std::string>{"0", "  System card 0 ", "s", "1"}));
    EXPECT_EQ(lines[12][0], "203");
    EXPECT_EQ(lines[12][3], "4");
    // Only the cell string that every parser shares may keep a block (its longest cell so far).
    EXPECT_LE(heap.liveBlocks(), 1);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(HostHeap, CsvLinesLeftUnreadAreFreedWithTheParser) {
    HeapWatch heap;
    {
        VornLib::CsvParser parser("data/csv/marisa/spellcard.csv");
        // Just one short cell is read, so the shared cell string needs no block and the count can
        // return to exactly 0 below.
        EXPECT_EQ(parser.getNextCell(), "0");
        EXPECT_GT(heap.liveBlocks(), 0); // the queue's map, blocks and long lines
    }
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(HostHeap, CsvCellsPastTheLineAreEmpty) {
    // The file holds two lines, "a,,b" and "c"; the second has no line break and still counts as a
    // line.
    Sim::Archive::add("data/sim/short.csv", {'a', ',', ',', 'b', '\n', 'c'});
    VornLib::CsvParser parser("data/sim/short.csv");
    VornLib::GameString cell;
    // This form fills the caller's string, while the one without an argument returns a
    // std::string.
    parser.getNextCell(cell);
    EXPECT_EQ(std::string(cell), "a");
    EXPECT_EQ(parser.getNextCell(), "");
    EXPECT_EQ(parser.getNextCell(), "b");
    // Reading past the last cell gives an empty text and does not run on into the next line.
    EXPECT_EQ(parser.getNextCell(), "");
    ASSERT_TRUE(parser.goToNextLine());
    EXPECT_EQ(parser.getNextCell(), "c");
    EXPECT_FALSE(parser.goToNextLine());
    // The archive is shared by the tests, so the added entry is taken out again.
    Sim::Archive::remove("data/sim/short.csv");
}

TEST_F(HostHeap, CsvFileMissingGivesNoLines) {
    HeapWatch heap;
    {
        VornLib::CsvParser parser("data/csv/nobody/spellcard.csv");
        // A missing file acts like an empty one: reading a cell is allowed and gives an empty
        // text.
        EXPECT_EQ(parser.getNextCell(), "");
        EXPECT_FALSE(parser.goToNextLine());
    }
    EXPECT_EQ(heap.liveBlocks(), 0);
}

TEST_F(HostHeap, CsvReadsAFileOnDiskOnlyWithTheFilesystemPatch) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    // GetTempPathA ends the folder with a backslash, so the name can be appended directly.
    std::string path = std::string(folder) + "vantrel-host-test.csv";
    // Binary mode keeps the "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("7,on disk\r\n", out);
    std::fclose(out);
    {
        VornLib::CsvParser parser(path.c_str());
        // Without the patch the file on disk is not found, and the parser behaves as it does for a
        // missing one.
        EXPECT_EQ(parser.getNextCell(), "");
    }
    // Has to come before the next parser is constructed, since the file is opened there.
    VornLib::HostPatches::applyFilesystemPatch();
    {
        VornLib::CsvParser parser(path.c_str());
        EXPECT_EQ(parser.getNextCell(), "7");
        // The last cell comes back without the "\r" of the line ending.
        EXPECT_EQ(parser.getNextCell(), "on disk");
    }
    // The patch affects the whole process, so it is removed to let later tests see the archive
    // alone.
    VornLib::HostPatches::removeFilesystemPatch();
    std::remove(path.c_str());
}

} // namespace
