#include "profile/DataManager.h"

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
        CheckWritable();
    } else {
        GetScene().GetLog().Info("no data directory: the profile is kept in memory only");
    }
    LoadPreferences();
    // Anything at all under the profile's name (even a directory) means a returning player.
    if (GetScene().Files().KindOf(ProfileFiles::kDataFile) != EntryKind::None) {
        GetScene().GetLog().Info("loading game Data..");
        LoadGameData();
    } else {
        GetScene().GetLog().Info("saving first game Data..");
        SaveFirstTimeData();
    }
    ShowNotices();
    GetScene().GetTime().targetFrameRate = 60;
}

void DataManager::CheckWritable() {
    auto writable = GetScene().Files().CheckWritable();
    if (writable) return;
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
    for (std::size_t k = 0; k < materials.size() && k < myData.defaultColors.size(); ++k) {
        if (materials[k]) CarPaint::Apply(*materials[k], myData.defaultColors[k]);
    }
}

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
        if (read->recovered || read->saveBlocked) continue;
        for (RecordFile* reset : {&dataFile_, &statsFile_, &achievementsFile_}) {
            if (reset->recovered) reset->libraryName = read->libraryName;
        }
        break;
    }
    if (dataFile_.recovered) SaveMyData();
    if (statsFile_.recovered) SaveMyStats();
    if (achievementsFile_.recovered) SaveMyAchievements();
    dataFile_.recovered = statsFile_.recovered = achievementsFile_.recovered = false;
}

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
    if (problem == ProfileFiles::Problem::Missing) {
        file.recovered = true;
        const std::string what = words.what;
        GetScene().GetLog().Info(std::string(file.name) + " is missing; starting the " + what +
                                 " again from first-launch values");
        notices_.push_back("Your " + what + " " + (words.plural ? "were" : "was") +
                           " missing and " + (words.plural ? "have" : "has") + " been reset.");
        return;
    }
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
    if (files.KindOf(fileName) == EntryKind::Directory) {
        ReportInTheWay(fileName, what);
        return false;
    }
    auto kept = files.KeepAside(fileName, "unreadable");
    if (kept) {
        log.Info(name + " " + problem + " (" + reason + "); kept it as " + *kept +
                 "; starting the " + what + " again from first-launch values");
        notices_.push_back("Your " + what + " could not be read and " + was +
                           " reset; the old file was kept as " + *kept + ".");
        return true;
    }
    // Nowhere to put it: leave it where it is and never write over it in this run.
    log.Info(name + " " + problem + " (" + reason + ") and could not be kept aside (" +
             kept.error() + "); it is left in place and the " + what +
             " will not be saved during this run");
    notices_.push_back("Your " + what + " could not be read and " + was +
                       " reset for this session; the old file was left untouched.");
    return false;
}

void DataManager::ReportInTheWay(std::string_view name, const std::string& what) {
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
    for (std::size_t i = 1; i < PlayerData::kCarCount - 1; ++i)
        myData.playerCars[i] = false;
    for (std::size_t i = 0; i < PlayerData::kCarCount - 1; ++i)
        myData.defaultColors[i] = 0;

    GetScene().Prefs().SetInt(key_music, 1);  // written with the next flush

    myStats = PlayerStats{};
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

    SaveMyData();
    SaveMyStats();
    SaveMyAchievements();
    StartTutorial();
}

void DataManager::KeepOrphanAside(std::string_view name) {
    FileStore& files = GetScene().Files();
    const EntryKind kind = files.KindOf(name);
    if (kind == EntryKind::None) return;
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
    file.saveBlocked = true;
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

template <ProfileRecord Record>
bool DataManager::SaveRecord(const Record& record, RecordFile& file) {
    if (!HasDataDirectory()) return false;
    const std::string name(file.name);
    if (file.saveBlocked) {
        GetScene().GetLog().Info("not saving " + name + ": what is there is kept as it is");
        return false;
    }
    if (auto saved = GetScene().Files().WriteAtomic(file.name, Encode(record, file.libraryName));
        !saved) {
        SaveFailed(name, saved.error());
        return false;
    }
    return true;
}

void DataManager::SaveFailed(const std::string& name, const std::string& reason) {
    GetScene().GetLog().Info("saving " + name + " failed (" + reason +
                             "); the file on disk keeps its previous contents");
    if (saveStatus_) saveStatus_ = Fail("saving " + name + " failed: " + reason);
}

void DataManager::SetIntData(const std::string& key, int value) {
    Preferences& prefs = GetScene().Prefs();
    if (!prefs.SetInt(key, value)) {
        GetScene().GetLog().Info("preference key \"" + key + "\" refused");
        return;
    }
    if (!HasDataDirectory() || preferencesBlocked_) return;
    if (auto saved = prefs.Save(); !saved) SaveFailed(Preferences::kFileName, saved.error());
}

int DataManager::GetIntData(const std::string& key) const {
    return GetScene().Prefs().GetInt(key, 0);
}

void DataManager::StartTutorial() {
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Tutorial);
    // No match logic runs during the tutorial.
    if (SceneObject* o = gameManager.Get()) o->SetActive(false);
}

void DataManager::EndTutorial() {
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Home);
    if (SceneObject* o = gameManager.Get()) o->SetActive(true);
    GetScene().Destroy(tutorialScreen.Get());
}

bool DataManager::HasDataDirectory() const {
    return GetScene().Files().HasDirectory();
}

void DataManager::ShowNotices() {
    if (notices_.empty()) return;
    std::string text;
    for (const std::string& line : notices_)
        text += (text.empty() ? "" : "\n") + line;
    if (Text* t = txt_ProfileNotice.Get()) t->text = text;
    if (SceneObject* o = profileNotice.Get()) o->SetActive(true);
}

}  // namespace korvex
