#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "achievements/Achievements.h"
#include "core/math/Color.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Widgets.h"
#include "profile/AchievementsData.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStats.h"
#include "profile/ProfileFiles.h"

namespace korvex {

// The profile manager: owns the three saved records, the colour table and the bot names.
// Loads the records when created (or writes a new profile and starts the tutorial on the
// first launch) and saves each record on request.
class DataManager : public Behaviour {
public:
    static constexpr InstanceSlot<DataManager> Instance{};

    PlayerData myData;
    PlayerStats myStats;
    AchievementsData myAchievements;
    bool music = true;
    std::string key_music = "music";

    Handle<SceneObject> gameManager;
    Handle<SceneObject> tutorialUI;
    Handle<SceneObject> tutorialScreen;
    // The home screen's notice, shown when a saved file had to be reset at start-up.
    Handle<SceneObject> profileNotice;
    Handle<Text> txt_ProfileNotice;

    std::vector<Color> allColors;
    std::vector<std::string> botNames;
    std::vector<Achievements> allAchievements;  // the sixteen definitions, in achievement order

    void OnCreate() override;
    void OnDestroy() override;
    // Builds the bot names, then paints the garage's shared materials from defaultColors.
    void OnFirstFrame() override;

    void LoadGameData();
    void SaveFirstTimeData();
    // Each replaces its file atomically; false (and a log line) when the disk refused, in
    // which case the file keeps its previous contents.
    bool SaveMyData();
    bool SaveMyStats();
    bool SaveMyAchievements();

    void SetIntData(const std::string& key, int value);
    int GetIntData(const std::string& key) const;

    void EndTutorial();

    // What the player was told at start-up about files that had to be reset (empty normally).
    const std::vector<std::string>& Notices() const { return notices_; }

private:
    // Where a record is saved and under which library name.
    struct RecordFile {
        std::string_view name;
        std::string libraryName;
        bool recovered = false;    // reset at start-up, to be written back
        bool saveBlocked = false;  // its unreadable file is still in place: never overwrite it
    };

    void StartTutorial();
    bool HasDataDirectory() const;
    template <ProfileRecord Record>
    void LoadRecord(Record& record, RecordFile& file);
    template <ProfileRecord Record>
    bool SaveRecord(const Record& record, RecordFile& file);
    void KeepOrphanAside(std::string_view name);
    void ShowNotices();

    RecordFile dataFile_{ProfileFiles::kDataFile, std::string(kKorvexLibraryName)};
    RecordFile statsFile_{ProfileFiles::kStatsFile, std::string(kKorvexLibraryName)};
    RecordFile achievementsFile_{ProfileFiles::kAchievementsFile, std::string(kKorvexLibraryName)};
    std::vector<std::string> notices_;
};

}  // namespace korvex
