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
    // The home screen's notice, shown when a saved file had to be reset at start-up, cannot be
    // saved, or a save failed during play (until a later save of that file succeeds).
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
    // The three records as one save, for every change that moves coins or cars between them:
    // after a crash at any moment the files hold all of this save or none of it. False unless
    // all three were saved.
    bool SaveProfile();

    void SetIntData(const std::string& key, int value);
    int GetIntData(const std::string& key) const;

    void EndTutorial();

    // What the home screen's notice tells the player now: files that had to be reset or cannot
    // be saved, and a save that failed during play (empty normally).
    const std::vector<std::string>& Notices() const { return shown_; }
    // Ok while every part of the profile could be saved in this run; otherwise the first
    // failure: a data directory where nothing can be written or that another copy of the game
    // holds, a file that something is in the way of, or a save the disk refused.
    const Result<void>& SaveStatus() const { return saveStatus_; }

    // The home screen's notice while another copy of the game holds the data directory.
    static constexpr std::string_view kInUseNotice =
        "Korvex is already running with this profile: nothing will be saved here.";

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
    // A data directory that this game holds: files may be written, moved and removed.
    bool MayChangeFiles() const { return HasDataDirectory() && !inUse_; }
    // Takes the directory; fails only when no lock can be had there at all.
    Result<void> ClaimDirectory();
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
    // Whether a save of this file goes to the disk (a log line when it does not).
    bool MaySave(const RecordFile& file);
    void KeepOrphanAside(std::string_view name);
    // A part of the profile that cannot be saved during this run.
    void CannotSave(std::string_view name, const std::string& reason);
    void SaveFailed(const std::string& name, const std::string& reason);
    // A file whose save failed, until one succeeds (Saved).
    void Unsaved(std::string_view name);
    void Saved(std::string_view name);
    // Writes the notice's text; shows it when `raise`, hides it when nothing is left to say.
    void ShowNotices(bool raise = true);

    RecordFile dataFile_{ProfileFiles::kDataFile, std::string(kKorvexLibraryName)};
    RecordFile statsFile_{ProfileFiles::kStatsFile, std::string(kKorvexLibraryName)};
    RecordFile achievementsFile_{ProfileFiles::kAchievementsFile, std::string(kKorvexLibraryName)};
    bool preferencesBlocked_ = false;
    bool inUse_ = false;                // another copy of the game holds the directory
    bool unwritable_ = false;           // nothing can be written there
    std::vector<std::string> notices_;  // from the start-up
    std::vector<std::string> shown_;    // what the notice says now
    // The files whose last save failed, and why the latest one did.
    std::vector<std::string> unsaved_;
    std::string saveProblem_;
    Result<void> saveStatus_;
};

}  // namespace korvex
