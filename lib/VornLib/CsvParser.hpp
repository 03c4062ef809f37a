#pragma once
// The game's CSV reader over a file of the game's data. The object begins with a double-ended queue
// (the file's lines not read yet, as game strings) that the program builds before the game opens the
// file and empties after the game closes it. One cell string is shared by every parser, so only one
// file is parsed at a time.
//
// Host routines, all thiscall on the parser: open 0x40F370 (path) -> int, non-zero when the file was
// found; close 0x40FFD0 (); next cell 0x40F7A0 (GameString* out) -> out, empty past the last cell of the
// line; next line 0x40F8A0 () -> bool, false at the end of the file.
#include <cstdint>
#include <string>
#include "VornLib/GameAllocator.hpp"
#include "VornLib/GameString.hpp"

namespace VornLib {

class CsvParser {
public:
    explicit CsvParser(const char* path);
    ~CsvParser();
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    // The next cell of the current line.
    std::string getNextCell();
    void getNextCell(GameString& cell);
    // Moves to the next line; false at the end of the file.
    bool goToNextLine();

private:
    GameDeque<GameString> _lines;
    std::uint8_t _state[0x2C];
};
VORNLIB_CHECK_SIZE(CsvParser, 0x40);

} // namespace VornLib
