#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/math/Color.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Widgets.h"
#include "profile/Achievements.h"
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
    // The home screen's notice, shown when a saved file had to be reset at start-up or cannot
    // be saved.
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

    // What the player was told at start-up about files that had to be reset or cannot be
    // saved (empty normally).
    const std::vector<std::string>& Notices() const { return notices_; }
    // Ok while every save of this run reached the disk (saves withheld on purpose, over a
    // file that could not be read, do not count); otherwise the first failure, starting
    // with a data directory where nothing can be written.
    const Result<void>& SaveStatus() const { return saveStatus_; }

private:
    // Where a record is saved and under which library name.
    struct RecordFile {
        std::string_view name;
        std::string libraryName;
        bool recovered = false;  // reset at start-up, to be written back
        // What is there (an unreadable file that could not be moved, a directory) must not be
        // written over: the record is not saved during this run.
        bool saveBlocked = false;
    };

    void StartTutorial();
    bool HasDataDirectory() const;
    void CheckWritable();
    void LoadPreferences();
    template <ProfileRecord Record>
    void LoadRecord(Record& record, RecordFile& file);
    // Deals with a file that is there and cannot be used, and tells the log and the player:
    // a file is kept aside under a new name, a directory is left in the way. True when the
    // name is free for a new file.
    // `what` is how the player knows the file's contents ("statistics", plural).
    bool SetAside(std::string_view name, const std::string& problem, const std::string& reason,
                  const std::string& what, bool plural);
    // A directory stands where the file would go: the file's contents are not saved.
    void ReportInTheWay(std::string_view name, const std::string& what);
    template <ProfileRecord Record>
    bool SaveRecord(const Record& record, RecordFile& file);
    void KeepOrphanAside(std::string_view name);
    void SaveFailed(const std::string& name, const std::string& reason);
    void ShowNotices();

    RecordFile dataFile_{ProfileFiles::kDataFile, std::string(kKorvexLibraryName)};
    RecordFile statsFile_{ProfileFiles::kStatsFile, std::string(kKorvexLibraryName)};
    RecordFile achievementsFile_{ProfileFiles::kAchievementsFile, std::string(kKorvexLibraryName)};
    bool preferencesBlocked_ = false;
    std::vector<std::string> notices_;
    Result<void> saveStatus_;
};

}  // namespace korvex
