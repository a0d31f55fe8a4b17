#include "profile/DataManager.h"

#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "profile/CarPaint.h"
#include "profile/Catalogs.h"
#include "profile/StaticItems.h"

namespace korvex {

namespace {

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
    if (!HasDataDirectory())
        GetScene().GetLog().Info("no data directory: the profile is kept in memory only");
    if (GetScene().Files().Exists(ProfileFiles::kDataFile)) {
        GetScene().GetLog().Info("loading game Data..");
        LoadGameData();
    } else {
        GetScene().GetLog().Info("saving first game Data..");
        SaveFirstTimeData();
    }
    GetScene().GetTime().targetFrameRate = 60;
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
    ShowNotices();
}

template <ProfileRecord Record>
void DataManager::LoadRecord(Record& record, RecordFile& file) {
    auto outcome = ProfileFiles::Read<Record>(GetScene().Files());
    if (outcome.ok()) {
        record = std::move(outcome.value);
        // A stream of a class without a library cannot be written back that way.
        file.libraryName =
            outcome.libraryName.empty() ? std::string(kKorvexLibraryName) : outcome.libraryName;
        return;
    }

    record = Record::FirstLaunch();
    file.recovered = true;
    const RecordWords words = WordsOf<Record>();
    const std::string what = words.what;
    const std::string was = words.plural ? "were" : "was";
    const std::string name(file.name);
    Log& log = GetScene().GetLog();
    if (outcome.problem == ProfileFiles::Problem::Missing) {
        log.Info(name + " is missing; starting the " + what + " again from first-launch values");
        notices_.push_back("Your " + what + " " + was + " missing and " +
                           (words.plural ? "have" : "has") + " been reset.");
        return;
    }
    const std::string problem = outcome.problem == ProfileFiles::Problem::OtherClass
                                    ? "holds another class"
                                    : "could not be read";
    if (auto kept = GetScene().Files().KeepAside(file.name, "unreadable")) {
        log.Info(name + " " + problem + " (" + outcome.reason + "); kept it as " + *kept +
                 "; starting the " + what + " again from first-launch values");
        notices_.push_back("Your " + what + " could not be read and " + was +
                           " reset; the old file was kept as " + *kept + ".");
        return;
    }
    // Nowhere to put it: leave it where it is and never write over it in this run.
    file.recovered = false;
    file.saveBlocked = true;
    log.Info(name + " " + problem + " (" + outcome.reason +
             ") and could not be kept aside; it is left in place " + "and the " + what +
             " will not be saved during this run");
    notices_.push_back("Your " + what + " could not be read and " + was +
                       " reset for this session; the old file was left untouched.");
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
    if (!files.Exists(name)) return;
    RecordFile& file = name == ProfileFiles::kStatsFile ? statsFile_ : achievementsFile_;
    if (auto kept = files.KeepAside(name, "orphaned")) {
        GetScene().GetLog().Info(std::string(name) + " was found without myData.dat; kept it as " +
                                 *kept + " before writing a new profile");
        return;
    }
    file.saveBlocked = true;
    GetScene().GetLog().Info(std::string(name) +
                             " was found without myData.dat and could not be kept aside; " +
                             "it is left in place and will not be overwritten during this run");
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
        GetScene().GetLog().Info("not saving " + name +
                                 ": the unreadable file there is kept as it is");
        return false;
    }
    if (auto saved = GetScene().Files().WriteAtomic(file.name, Encode(record, file.libraryName));
        !saved) {
        GetScene().GetLog().Info("saving " + name + " failed (" + saved.error() +
                                 "); the file on disk keeps its previous contents");
        return false;
    }
    return true;
}

void DataManager::SetIntData(const std::string& key, int value) {
    Preferences& prefs = GetScene().Prefs();
    if (!prefs.SetInt(key, value)) {
        GetScene().GetLog().Info("preference key \"" + key + "\" refused");
        return;
    }
    if (!HasDataDirectory()) return;
    if (auto saved = prefs.Save(); !saved) {
        GetScene().GetLog().Info(std::string("saving ") + Preferences::kFileName + " failed (" +
                                 saved.error() + "); the file on disk keeps its previous contents");
    }
}

int DataManager::GetIntData(const std::string& key) const {
    return GetScene().Prefs().GetInt(key, 0);
}

void DataManager::StartTutorial() {
    if (UIManager* ui = UIManager::Instance) {
        if (SceneObject* o = ui->mainBackground.Get()) o->SetActive(false);
        if (SceneObject* o = ui->homeView.Get()) o->SetActive(false);
        if (SceneObject* o = ui->inGameCamera.Get()) o->SetActive(true);
        if (SceneObject* o = ui->tutorialScreen.Get()) o->SetActive(true);
    }
    // No match logic runs during the tutorial.
    if (SceneObject* o = gameManager.Get()) o->SetActive(false);
}

void DataManager::EndTutorial() {
    if (UIManager* ui = UIManager::Instance) {
        if (SceneObject* o = ui->mainBackground.Get()) o->SetActive(true);
        if (SceneObject* o = ui->gameView.Get()) o->SetActive(false);
        if (SceneObject* o = ui->homeView.Get()) o->SetActive(true);
        if (SceneObject* o = ui->inGameCamera.Get()) o->SetActive(false);
    }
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
