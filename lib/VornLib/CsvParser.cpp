#include "VornLib/CsvParser.hpp"
#include <new>
#include "VornLib/HostRoutines.hpp"

namespace VornLib {
namespace {

// Shared by every parser, built when the DLL starts.
GameString sharedCell;

} // namespace

CsvParser::CsvParser(const char* path) {
    hostFunction<int(__thiscall*)(CsvParser*, const char*)>(Address::csvOpen)(this, path);
}

CsvParser::~CsvParser() {
    hostFunction<void(__thiscall*)(CsvParser*)>(Address::csvClose)(this);
    // _lines is emptied and freed by its own destructor, after the game's close.
}

std::string CsvParser::getNextCell() {
    getNextCell(sharedCell);
    return sharedCell;
}

void CsvParser::getNextCell(GameString& cell) {
    hostFunction<GameString*(__thiscall*)(CsvParser*, GameString*)>(Address::csvNextCell)(this, &cell);
}

bool CsvParser::goToNextLine() {
    return hostFunction<bool(__thiscall*)(CsvParser*)>(Address::csvNextLine)(this);
}

} // namespace VornLib
