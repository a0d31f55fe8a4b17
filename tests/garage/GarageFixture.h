#pragma once

// The whole game on a profile of the test's choosing, with the garage's parts at hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "garage/CarMenuCameraController.h"
#include "garage/CustomizeCarScript.h"
#include "garage/UnlockCars.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileFiles.h"
#include "support/GameLaunch.h"

namespace korvex::test {

struct GarageProfile {
    PlayerData data = PlayerData::FirstLaunch();
    PlayerStats stats = PlayerStats::FirstLaunch();
    AchievementsData progress = AchievementsData::FirstLaunch();

    GarageProfile() { data.playerName = "Tester"; }
    // Every sellable car unlocked except these.
    GarageProfile& AllSellableBut(std::initializer_list<int> locked) {
        for (int i = 0; i < 41; ++i)
            data.playerCars[static_cast<std::size_t>(i)] = true;
        for (int i : locked)
            data.playerCars[static_cast<std::size_t>(i)] = false;
        return *this;
    }
    // The three files of this profile in `dir`; returns `dir`.
    std::string WriteTo(const std::string& dir) const {
        namespace fs = std::filesystem;
        WriteFile(fs::path(dir) / ProfileFiles::kDataFile, Encode(data));
        WriteFile(fs::path(dir) / ProfileFiles::kStatsFile, Encode(stats));
        WriteFile(fs::path(dir) / ProfileFiles::kAchievementsFile, Encode(progress));
        return dir;
    }
};

class GarageLaunch : public GameLaunch {
public:
    explicit GarageLaunch(const GarageProfile& profile = {})
        : GameLaunch(profile.WriteTo(FreshDataDir())) {}
    // With engine services of the test's own (settings), running `frames` frames.
    GarageLaunch(const GarageProfile& profile, SceneConfig services, const std::string& dir,
                 int frames)
        : GameLaunch(profile.WriteTo(dir), std::move(services), frames) {}

    CarMenuCameraController& Menu() { return *CarMenuCameraController::Instance; }
    UnlockCars& Unlock() { return *Menu().unlockCars; }
    CustomizeCarScript& Paint() { return *CustomizeCarScript::Instance; }
    // Presses the home screen's garage button and lets the opening glide end.
    void Open() {
        Click("btn_Garage");
        Runner().Seconds(CarMenuCameraController::kMoveTime);
    }
    Vec3 Camera() { return Menu().carsCamera->Xform().LocalPosition(); }
    Button& ButtonNamed(const std::string& name) { return *Find(name)->GetComponent<Button>(); }
    std::string TextOf(const std::string& name) { return Find(name)->GetComponent<Text>()->text; }
    // The records as the files hold them now.
    template <ProfileRecord Record>
    Record OnDisk() {
        auto read = ProfileFiles::Read<Record>(Files());
        EXPECT_TRUE(read.ok()) << read.error();
        return read.ok() ? read->record : Record{};
    }
};

}  // namespace korvex::test
