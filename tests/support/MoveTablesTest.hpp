#pragma once
// The move tables' shared globals (card names, motions) saved before each test and put back after it,
// with the combo reading's trace kept quiet meanwhile. A fixture sets the names its cases need.
#include <gtest/gtest.h>
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

class MoveTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedCards = characterCardNames;
        _savedMotions = characterMotions;
        _savedLog = comboMoveLog;
        comboMoveLog = nullptr;
    }

    void TearDown() override {
        characterCardNames = _savedCards;
        characterMotions = _savedMotions;
        comboMoveLog = _savedLog;
    }

private:
    decltype(characterCardNames) _savedCards;
    decltype(characterMotions) _savedMotions;
    ComboMoveLog _savedLog = nullptr;
};
