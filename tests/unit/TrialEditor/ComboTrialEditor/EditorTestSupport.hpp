#pragma once
// The move tables' globals as the editor's tests expect them, restored after each test.
#include <gtest/gtest.h>
#include <cstdio>
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/ExpectedMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

class EditorTables : public ::testing::Test {
protected:
    void SetUp() override {
        _savedCards = characterCardNames;
        _savedMotions = characterMotions;
        _savedLog = expectedMoveLog;
        expectedMoveLog = nullptr;
        characterCardNames[0][100] = {"Fantasy Seal", 1};
    }

    void TearDown() override {
        characterCardNames = _savedCards;
        characterMotions = _savedMotions;
        expectedMoveLog = _savedLog;
    }

private:
    decltype(characterCardNames) _savedCards;
    decltype(characterMotions) _savedMotions;
    ExpectedMoveLog _savedLog = nullptr;
};
