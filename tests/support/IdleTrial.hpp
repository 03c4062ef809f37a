#pragma once
// A trial that does nothing: tests derive from it and override what they watch.
#include "Trial/TrialBase.hpp"

class IdleTrial : public TrialBase {
public:
    bool update(bool&) override { return true; }
    void render() const override {}
    int getAttempts() override { return 0; }
    int getScore() override { return -1; }
    void editPlayerInputs(VornLib::KeyInput&) override {}
    VornLib::KeyInput getDummyInputs() override { return {}; }
    void onMenuAction(int) override {}
    int getNextScene() override { return 5; }
    int onPauseMenuUpdate() override { return 1; }
    int onPauseMenuRender() override { return 1; }
};
