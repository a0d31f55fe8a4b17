/*
 * Brings the saved profile into memory at start-up and writes it back on request, tracking for
 * each file whether it may be written. Start-up claims the directory, tests writing, loads the
 * preferences and then either reads the three records or writes a new profile; later steps rely on
 * flags set by earlier ones. A file that cannot be used is moved aside or blocked, so that a save
 * does not replace it. Start-up problems and files whose last save failed are kept in two lists,
 * which ShowNotices joins into one text for the player.
 */
#include "profile/DataManager.h"

#include <algorithm>

#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "profile/CarPaint.h"
#include "profile/Catalogs.h"
#include "profile/StaticItems.h"

namespace korvex {

namespace {

using EntryKind = FileStore::EntryKind;

// How the player hears about a record: "Your statistics were reset", "Your profile was reset".
struct RecordWords {
    const char* what;
    // Picks "were" and "have" over "was" and "has" in the notices.
    bool plural;
};

template <ProfileRecord Record>
constexpr RecordWords WordsOf() {
    if constexpr (std::same_as<Record, PlayerData>) {
        return {"profile", false};
    } else if constexpr (std::same_as<Record, PlayerStats>) {
        return {"statistics", true};
    } else {
        return {"achievement progress", false};
    }
}

}  // namespace

void DataManager::OnCreate() {
    PublishInstance(this);
    if (HasDataDirectory()) {
        const Result<void> claimed = ClaimDirectory();
        // The write test is skipped when another copy holds the directory, since that alone
        // already rules out saving.
        if (!inUse_) CheckWritable();
        // Where nothing can be written, that says it all.
        if (!claimed && !inUse_ && !unwritable_) {
            GetScene().GetLog().Info("the data directory cannot be locked (" + claimed.error() +
                                     "); going on without the lock");
        }
    } else {
        GetScene().GetLog().Info("no data directory: the profile is kept in memory only");
    }
    // Preferences come before the records because LoadGameData takes the music setting from them.
    LoadPreferences();
    // Anything at all under the profile's name (even a directory) means a returning player.
    if (GetScene().Files().KindOf(ProfileFiles::kDataFile) != EntryKind::None) {
        GetScene().GetLog().Info("loading game Data..");
        LoadGameData();
    } else {
        GetScene().GetLog().Info("saving first game Data..");
        SaveFirstTimeData();
    }
    // Notices added while loading do not update the screen by themselves, so the text is built
    // after both paths.
    ShowNotices();
    GetScene().GetTime().targetFrameRate = 60;
}

// Returns Ok also for the two problems it reports itself, a directory in use and an unfinished
// earlier save; the caller's log line is left for a directory that cannot be locked.
Result<void> DataManager::ClaimDirectory() {
    const Result<void> claimed = GetScene().Files().Claim();
    if (claimed) return Ok();
    Log& log = GetScene().GetLog();
    if (claimed.failure().Is(FileStore::ClaimProblem::InUse)) {
        // Set before anything is loaded, so that SetAside, KeepOrphanAside and MaySave leave the
        // other copy's files alone.
        inUse_ = true;
        saveStatus_ = Fail("another copy of the game is running with this data directory");
        log.Info("another copy of the game holds the data directory (" + claimed.error() +
                 "); nothing is saved during this run");
        notices_.emplace_back(kInUseNotice);
        return Ok();
    }
    if (claimed.failure().Is(FileStore::ClaimProblem::Unfinished)) {
        log.Info("a save cut short by an earlier run could not be finished: " + claimed.error());
        // inUse_ stays false here, so this run may still save.
        return Ok();
    }
    return claimed;
}

void DataManager::CheckWritable() {
    auto writable = GetScene().Files().CheckWritable();
    if (writable) return;
    // MaySave does not look at this flag, so later saves are still attempted; it keeps OnCreate
    // and Unsaved from telling the player or the log the same thing twice.
    unwritable_ = true;
    saveStatus_ = writable;
    GetScene().GetLog().Info("nothing can be saved (" + writable.error() +
                             "); the profile is kept in memory only");
    notices_.push_back(
        "Nothing can be saved: the game cannot write to its data folder, so what you do now "
        "will be lost when it closes.");
}

void DataManager::LoadPreferences() {
    if (!HasDataDirectory()) return;
    Preferences& prefs = GetScene().Prefs();
    auto loaded = prefs.Load();
    if (loaded) return;
    // SetIntData may write preferences again only if the unreadable file was moved away. Otherwise
    // preferencesBlocked_ keeps changes in memory for this run.
    if (SetAside(Preferences::kFileName, "could not be read", loaded.error(), "settings", true)) {
        prefs.FileMovedAway();
    } else {
        preferencesBlocked_ = true;
    }
}

void DataManager::OnDestroy() {
    RetractInstance(this);
}

void DataManager::OnFirstFrame() {
    botNames = Catalogs::LoadBotNames();
    StaticItems* items = StaticItems::Instance;
    if (items == nullptr) return;
    const std::vector<MaterialPtr> materials = items->AllBodyMaterials();
    // The position in the material list doubles as the car index into defaultColors; the loop
    // stops at the end of the shorter of the two.
    for (std::size_t k = 0; k < materials.size() && k < myData.defaultColors.size(); ++k) {
        if (materials[k]) CarPaint::Apply(*materials[k], myData.defaultColors[k]);
    }
}

// Each record falls back to first-launch values on its own, so one bad file does not reset the
// other two.
void DataManager::LoadGameData() {
    LoadRecord(myData, dataFile_);
    music = GetIntData(key_music) != 0;
    // A returning player never sees the tutorial.
    GetScene().Destroy(tutorialScreen.Get());
    GetScene().Destroy(tutorialUI.Get());
    LoadRecord(myStats, statsFile_);
    LoadRecord(myAchievements, achievementsFile_);

    // A record that had to be reset joins the library name of the files that were read, and
    // is written at once: its old file is already kept aside, and the next launch is clean.
    for (const RecordFile* read : {&dataFile_, &statsFile_, &achievementsFile_}) {
        // Looks for the first file that was read properly, neither reset nor blocked. If only the
        // statistics were reset, they take the library name found in myData.dat; if no file was
        // read, the names stay as initialised.
        if (read->recovered || read->saveBlocked) continue;
        for (RecordFile* reset : {&dataFile_, &statsFile_, &achievementsFile_}) {
            if (reset->recovered) reset->libraryName = read->libraryName;
        }
        break;
    }
    // Only the reset records are written; files that were read properly are not touched.
    if (dataFile_.recovered) SaveMyData();
    if (statsFile_.recovered) SaveMyStats();
    if (achievementsFile_.recovered) SaveMyAchievements();
    dataFile_.recovered = statsFile_.recovered = achievementsFile_.recovered = false;
}

// On success the whole record is replaced. Otherwise it takes first-launch values and the file is
// marked in one of two ways: recovered when its name is free and it can be written back, or
// saveBlocked when something still stands there.
template <ProfileRecord Record>
void DataManager::LoadRecord(Record& record, RecordFile& file) {
    auto read = ProfileFiles::Read<Record>(GetScene().Files());
    if (read) {
        record = std::move(read->record);
        // A stream of a class without a library cannot be written back that way.
        file.libraryName =
            read->libraryName.empty() ? std::string(kKorvexLibraryName) : read->libraryName;
        return;
    }

    record = Record::FirstLaunch();
    const RecordWords words = WordsOf<Record>();
    const ProfileFiles::Problem problem = ProfileFiles::ProblemOf(read.failure());
    // A missing file leaves nothing to preserve, so SetAside is skipped and the record is simply
    // marked for writing.
    if (problem == ProfileFiles::Problem::Missing) {
        file.recovered = true;
        const std::string what = words.what;
        GetScene().GetLog().Info(std::string(file.name) + " is missing; starting the " + what +
                                 " again from first-launch values");
        // For the statistics this reads "Your statistics were missing and have been reset."
        notices_.push_back("Your " + what + " " + (words.plural ? "were" : "was") +
                           " missing and " + (words.plural ? "have" : "has") + " been reset.");
        return;
    }
    // The difference matters to the log line only; both cases go through SetAside.
    const char* wording =
        problem == ProfileFiles::Problem::OtherClass ? "holds another class" : "could not be read";
    if (SetAside(file.name, wording, read.error(), words.what, words.plural)) {
        file.recovered = true;
    } else {
        file.saveBlocked = true;
    }
}

bool DataManager::SetAside(std::string_view fileName, const std::string& problem,
                           const std::string& reason, const std::string& what, bool plural) {
    const std::string name(fileName);
    const std::string was = plural ? "were" : "was";
    Log& log = GetScene().GetLog();
    FileStore& files = GetScene().Files();
    // Checked before KeepAside, so that a directory is reported and left where it is instead of
    // being moved.
    if (files.KindOf(fileName) == EntryKind::Directory) {
        ReportInTheWay(fileName, what);
        return false;
    }
    // While another copy holds the directory no move is attempted; the failure made here leads to
    // the left-in-place branch below.
    auto kept = inUse_ ? Result<std::string>(Fail("another copy of the game holds the directory"))
                       : files.KeepAside(fileName, "unreadable");
    if (kept) {
        log.Info(name + " " + problem + " (" + reason + "); kept it as " + *kept +
                 "; starting the " + what + " again from first-launch values");
        notices_.push_back("Your " + what + " could not be read and " + was +
                           " reset; the old file was kept as " + *kept + ".");
        return true;
    }
    // Nowhere to put it: leave it where it is and never write over it in this run.
    CannotSave(fileName, "it could not be read and is left as it is");
    log.Info(name + " " + problem + " (" + reason + ") and could not be kept aside (" +
             kept.error() + "); it is left in place and the " + what +
             " will not be saved during this run");
    notices_.push_back("Your " + what + " could not be read and " + was +
                       " reset for this session; the old file was left untouched.");
    return false;
}

// Only reports. The flag that stops later saves is set by the caller: after SetAside returns
// false, or directly in KeepOrphanAside.
void DataManager::ReportInTheWay(std::string_view name, const std::string& what) {
    CannotSave(name, "it is a directory");
    GetScene().GetLog().Info(std::string(name) +
                             " is a directory; starting again from first-launch values, and "
                             "nothing is saved there during this run");
    notices_.push_back("Your " + what + " cannot be saved: something is in the way of " +
                       std::string(name) + ".");
}

void DataManager::SaveFirstTimeData() {
    myData.playerName = std::string();
    myData.playerCoins = 0;
    myData.defaultCar = 0;
    myData.carSelectNumber = 0;
    myData.carCategoryNumber = 0;
    // The last car's entries stay as they are.
    myData.playerCars[0] = true;
    // With 46 cars the bound is 45, so this clears cars 1 to 44 and the next loop covers 0 to 44;
    // car 45 is skipped by both.
    for (std::size_t i = 1; i < PlayerData::kCarCount - 1; ++i)
        myData.playerCars[i] = false;
    for (std::size_t i = 0; i < PlayerData::kCarCount - 1; ++i)
        myData.defaultColors[i] = 0;

    // Goes to the preferences directly because SetIntData would also save the file at once.
    GetScene().Prefs().SetInt(key_music, 1);  // written with the next flush

    myStats = PlayerStats{};
    // The defaults leave bestRank at 0, which would count as the top place.
    myStats.bestRank = PlayerStats::kUnrankedBestRank;

    for (std::size_t i = 0; i < AchievementsData::kSpecialCount; ++i)
        myAchievements.specialAchievements[i] = false;
    for (std::size_t i = 0; i < AchievementsData::kAchievementCount; ++i) {
        myAchievements.isAchievementComplete[i] = false;
        myAchievements.achievementsCurrentLevel[i] = 0;
        myAchievements.collectRewardCoins[i] = 0;
    }

    // Without myData.dat this counts as a first launch; statistics or achievements left from an
    // earlier profile are kept rather than overwritten.
    KeepOrphanAside(ProfileFiles::kStatsFile);
    KeepOrphanAside(ProfileFiles::kAchievementsFile);

    // Must come after both KeepOrphanAside calls: they move old files out of the way of this save,
    // or set saveBlocked so that it passes them over.
    SaveProfile();
    StartTutorial();
}

void DataManager::KeepOrphanAside(std::string_view name) {
    FileStore& files = GetScene().Files();
    const EntryKind kind = files.KindOf(name);
    // With the directory held elsewhere nothing is moved, and MaySave refuses the save that
    // follows.
    if (kind == EntryKind::None || inUse_) return;
    // Every name other than the statistics file is treated as the achievements file, so callers
    // must pass one of these two.
    const bool stats = name == ProfileFiles::kStatsFile;
    RecordFile& file = stats ? statsFile_ : achievementsFile_;
    Log& log = GetScene().GetLog();
    if (kind == EntryKind::Directory) {
        file.saveBlocked = true;
        ReportInTheWay(name,
                       stats ? WordsOf<PlayerStats>().what : WordsOf<AchievementsData>().what);
        return;
    }
    auto kept = files.KeepAside(name, "orphaned");
    if (kept) {
        log.Info(std::string(name) + " was found without myData.dat; kept it as " + *kept +
                 " before writing a new profile");
        return;
    }
    // The old file still has its name, so SaveProfile has to leave this record out and write the
    // others.
    file.saveBlocked = true;
    CannotSave(name, "it could not be kept aside");
    log.Info(std::string(name) + " was found without myData.dat and could not be kept aside (" +
             kept.error() + "); it is left in place and will not be overwritten during this run");
}

bool DataManager::SaveMyData() {
    return SaveRecord(myData, dataFile_);
}
bool DataManager::SaveMyStats() {
    return SaveRecord(myStats, statsFile_);
}
bool DataManager::SaveMyAchievements() {
    return SaveRecord(myAchievements, achievementsFile_);
}

// Collects the records that may be saved into one atomic write, so a blocked file drops out
// without stopping the rest. With the statistics blocked, for example, two files are written and
// the result is still false.
bool DataManager::SaveProfile() {
    std::vector<FileStore::FileWrite> writes;
    std::vector<std::string_view> names;
    auto add = [&](const auto& record, const RecordFile& file) {
        if (!MaySave(file)) return;
        writes.push_back({std::string(file.name), Encode(record, file.libraryName)});
        names.push_back(file.name);
    };
    add(myData, dataFile_);
    add(myStats, statsFile_);
    add(myAchievements, achievementsFile_);
    if (writes.empty()) return false;
    if (auto saved = GetScene().Files().WriteAtomicTogether(writes); !saved) {
        SaveFailed(std::string(ProfileFiles::kDataFile) + ", " +
                       std::string(ProfileFiles::kStatsFile) + " and " +
                       std::string(ProfileFiles::kAchievementsFile),
                   saved.error());
        // The write is all or nothing, so each file in it counts as unsaved. The names must be
        // listed before ShowNotices, which reads that list.
        for (std::string_view name : names)
            Unsaved(name);
        ShowNotices();
        return false;
    }
    for (std::string_view name : names)
        Saved(name);
    return writes.size() == 3;
}

// Having no data directory is refused without a log line, as OnCreate has already logged it; the
// other two refusals are logged at each attempt.
bool DataManager::MaySave(const RecordFile& file) {
    if (!HasDataDirectory()) return false;
    if (inUse_) {
        GetScene().GetLog().Info("not saving " + std::string(file.name) +
                                 ": another copy of the game holds the data directory");
        return false;
    }
    if (file.saveBlocked) {
        GetScene().GetLog().Info("not saving " + std::string(file.name) +
                                 ": what is there is kept as it is");
        return false;
    }
    return true;
}

template <ProfileRecord Record>
bool DataManager::SaveRecord(const Record& record, RecordFile& file) {
    if (!MaySave(file)) return false;
    const std::string name(file.name);
    if (auto saved = GetScene().Files().WriteAtomic(file.name, Encode(record, file.libraryName));
        !saved) {
        // The order matters: the notice quotes saveProblem_, set by SaveFailed, and appears only
        // for names that Unsaved has listed.
        SaveFailed(name, saved.error());
        Unsaved(name);
        ShowNotices();
        return false;
    }
    Saved(file.name);
    return true;
}

void DataManager::CannotSave(std::string_view name, const std::string& reason) {
    // Once saveStatus_ holds a failure, later ones do not replace it, and a later successful save
    // does not clear it.
    if (saveStatus_) saveStatus_ = Fail(std::string(name) + " cannot be saved: " + reason);
}

void DataManager::SaveFailed(const std::string& name, const std::string& reason) {
    GetScene().GetLog().Info("saving " + name + " failed (" + reason +
                             "); the file on disk keeps its previous contents");
    if (saveStatus_) saveStatus_ = Fail("saving " + name + " failed: " + reason);
    // The system's own words, without the paths before them.
    const auto colon = reason.rfind(": ");
    // Keeps what follows the last ": ", so "myData.dat: rename: No space left" becomes "No space
    // left"; the 2 skips the separator itself. A reason without one is kept whole.
    saveProblem_ = colon == std::string::npos ? reason : reason.substr(colon + 2);
}

void DataManager::Unsaved(std::string_view name) {
    // Where nothing can be written, the start-up notice already says so.
    if (unwritable_) return;
    // A name is listed once however often its save fails, so the single erase in Saved is enough
    // to remove it.
    if (std::find(unsaved_.begin(), unsaved_.end(), name) == unsaved_.end())
        unsaved_.emplace_back(name);
}

void DataManager::Saved(std::string_view name) {
    const auto it = std::find(unsaved_.begin(), unsaved_.end(), name);
    // A file that was not listed changes nothing, so ordinary saves leave the notice alone.
    if (it == unsaved_.end()) return;
    // The failure line speaks for all listed files, so it stays until the last of them has been
    // saved.
    unsaved_.erase(it);
    // The line goes; a notice the player has closed stays closed.
    if (unsaved_.empty()) ShowNotices(false);
}

void DataManager::SetIntData(const std::string& key, int value) {
    Preferences& prefs = GetScene().Prefs();
    if (!prefs.SetInt(key, value)) {
        GetScene().GetLog().Info("preference key \"" + key + "\" refused");
        return;
    }
    // The value is already set in memory, so it holds for this run even when it may not go to the
    // disk.
    if (!MayChangeFiles() || preferencesBlocked_) return;
    const std::string name(Preferences::kFileName);
    if (auto saved = prefs.Save(); !saved) {
        SaveFailed(name, saved.error());
        Unsaved(name);
        ShowNotices();
        return;
    }
    Saved(name);
}

int DataManager::GetIntData(const std::string& key) const {
    return GetScene().Prefs().GetInt(key, 0);
}

void DataManager::StartTutorial() {
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Tutorial);
    // No match logic runs during the tutorial.
    if (SceneObject* o = gameManager.Get()) o->SetActive(false);
}

// Reverses StartTutorial, except that the tutorial screen object is destroyed and not just hidden.
void DataManager::EndTutorial() {
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Home);
    if (SceneObject* o = gameManager.Get()) o->SetActive(true);
    GetScene().Destroy(tutorialScreen.Get());
}

bool DataManager::HasDataDirectory() const {
    return GetScene().Files().HasDirectory();
}

void DataManager::ShowNotices(bool raise) {
    // Starts again from the start-up notices at each call, so the failed-save line disappears once
    // unsaved_ is empty while those notices remain.
    shown_ = notices_;
    if (!unsaved_.empty()) {
        shown_.push_back("Your progress could not be saved (" + saveProblem_ +
                         "); the game tries again at the next save.");
    }
    std::string text;
    for (const std::string& line : shown_)
        text += (text.empty() ? "" : "\n") + line;
    if (Text* t = txt_ProfileNotice.Get()) t->text = text;
    // Without raise the object is touched only to hide it: if start-up notices remain, the text is
    // updated but a closed notice is not reopened.
    if (SceneObject* o = profileNotice.Get(); o != nullptr && (raise || text.empty()))
        o->SetActive(!text.empty());
}

}  // namespace korvex
