/*
 * Switches the game's top-level screens by turning sets of scene objects on and off, and keeps the
 * score, coin, name and volume displays in step with the profile and the user settings. Show picks
 * its switches from the screen being left as well as the one asked for, and remembers the result
 * in showing_. Sound has two sources: the profile's music flag drives the global volume through
 * UpdateMusicValue, while the two stored volumes drive the channels through ApplyVolumes, which a
 * settings listener runs again when either changes.
 */
#include "match/UIManager.h"

#include <algorithm>

#include "core/scene/Scene.h"
#include "core/services/SettingKeys.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {

// Volumes are kept as whole percentages; this is their upper limit and also the value read when a
// key is not set.
constexpr int kFullVolume = 100;

struct Step {
    const Handle<SceneObject>& object;
    bool active;
};

// Steps run in the order written, and a handle that resolves to nothing is skipped without
// stopping the ones after it.
void Switch(std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
        if (SceneObject* o = s.object.Get()) o->SetActive(s.active);
    }
}

}  // namespace

void UIManager::OnCreate() {
    PublishInstance(this);
    // The callback captures this, so OnDestroy has to remove it before the manager goes.
    settingsListener_ = GetScene().UserSettings().AddListener([this](const Settings& changed) {
        if (changed.Has(SettingKeys::kMusicVolume) || changed.Has(SettingKeys::kEffectsVolume))
            ApplyVolumes();
    });
}

void UIManager::OnDestroy() {
    settingsListener_.Remove();
    RetractInstance(this);
}

void UIManager::OnFirstFrame() {
    UpdateScoresText();
    UpdateMusicValue();
    ApplyVolumes();
    if (InputField* f = nameInputField.Get(); f != nullptr && DataManager::Instance != nullptr) {
        f->SetText(DataManager::Instance->myData.playerName.value_or(""));
    }
}

void UIManager::UpdateScoresText() {
    const DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    if (Text* t = bestScore.Get()) t->text = bs + std::to_string(dm->myStats.bestScore);
    if (Text* t = lastScore.Get()) t->text = ls + std::to_string(dm->myStats.lastScore);
    if (Text* t = txt_CoinAmount.Get()) t->text = std::to_string(dm->myData.playerCoins);
}

void UIManager::UpdateCoinTexts() {
    const DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    const std::string coins = std::to_string(dm->myData.playerCoins);
    if (Text* t = txt_CoinAmount.Get()) t->text = coins;
    for (const Handle<Text>& h : coinTexts) {
        if (Text* t = h.Get()) t->text = coins;
    }
}

// Null means the screen is not a page shown in the home screen's place, which Show uses to choose
// its branch.
const Handle<SceneObject>* UIManager::PageOf(Screen screen) const {
    switch (screen) {
        case Screen::Achievements:
            return &achievementView;
        case Screen::About:
            return &aboutUsView;
        case Screen::Help:
            return &helpPanel;
        default:
            return nullptr;
    }
}

// showing_ changes before any object is switched, so code asking Showing() during the switch
// already gets the new screen; the old one is kept because the way home depends on it.
void UIManager::Show(Screen to) {
    const Screen from = showing_;
    showing_ = to;
    switch (to) {
        case Screen::Match:
            Switch({{homeView, false},
                    {mainBackground, false},
                    {inGameCamera, true},
                    {gameView, true}});
            break;
        case Screen::Tutorial:
            Switch({{mainBackground, false},
                    {homeView, false},
                    {inGameCamera, true},
                    {tutorialScreen, true}});
            break;
        case Screen::Garage:
            Switch({{homeView, false},
                    {mainBackground, false},
                    {allCarPanel, true},
                    {customizePanel, true}});
            // A special car taken on the achievements screen opens the garage over it.
            if (const Handle<SceneObject>* page = PageOf(from)) Switch({{*page, false}});
            break;
        case Screen::Achievements:
            Switch({{homeView, false}, {achievementView, true}});
            break;
        case Screen::About:
        case Screen::Help:
            // Over the home screen, which does not play its intro again on the way back.
            Switch({{*PageOf(to), true}});
            break;
        case Screen::Home:
            // These two are tested before the general page branch, since PageOf answers for them
            // as well and that branch would switch homeView on again, though opening them never
            // switched it off.
            if (from == Screen::About || from == Screen::Help) {
                Switch({{*PageOf(from), false}});
            } else if (const Handle<SceneObject>* page = PageOf(from)) {
                Switch({{*page, false}, {homeView, true}});
            } else if (from == Screen::Tutorial) {
                Switch({{mainBackground, true},
                        {gameView, false},
                        {homeView, true},
                        {inGameCamera, false}});
            } else if (from == Screen::Garage) {
                Switch({{customizePanel, false},
                        {allCarPanel, false},
                        {mainBackground, true},
                        {homeView, true}});
            } else {
                Switch({{gameView, false},
                        {inGameCamera, false},
                        {homeView, true},
                        {mainBackground, true}});
            }
            break;
    }
}

void UIManager::ShowTutorialHud() {
    Switch({{gameView, true}});
}

// The flag becomes a global volume of 1 or 0 and leaves the channel volumes alone, so turning
// music back on needs no volume to be restored.
void UIManager::UpdateMusicValue() {
    DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    GetScene().Audio().SetGlobalVolume(dm->music ? 1.0f : 0.0f);
    if (SceneObject* slash = img_redSlash.Get()) slash->SetActive(!dm->music);
    dm->SetIntData(dm->key_music, dm->music ? 1 : 0);
}

void UIManager::OnClickMusicButton() {
    if (DataManager::Instance == nullptr) return;
    DataManager::Instance->music = !DataManager::Instance->music;
    UpdateMusicValue();
}

void UIManager::SaveName() {
    DataManager* dm = DataManager::Instance;
    const InputField* field = nameInputField.Get();
    if (dm == nullptr || field == nullptr) return;
    // An unset name counts as empty, so leaving an empty field untouched saves nothing.
    if (dm->myData.playerName.value_or("") == field->GetText()) return;
    dm->myData.playerName = field->GetText();
    dm->SaveMyData();
}

int UIManager::StoredMusicVolume() const {
    // The floor of 1 keeps the button's on state from being silent: a stored 0 reads as 1, and 250
    // as 100. Clamping before the cast keeps a large 64-bit value from being cut short.
    const auto v = GetScene().GetSettings().Int(SettingKeys::kMusicVolume, kFullVolume);
    return static_cast<int>(std::clamp<std::int64_t>(v, 1, kFullVolume));
}

int UIManager::MusicVolume() const {
    const DataManager* dm = DataManager::Instance;
    return dm != nullptr && !dm->music ? 0 : StoredMusicVolume();
}

int UIManager::EffectsVolume() const {
    const auto v = GetScene().GetSettings().Int(SettingKeys::kEffectsVolume, kFullVolume);
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, kFullVolume));
}

// With music off, 40 is stored and the flag then flips on. A later 0 stores nothing and only flips
// the flag off, so 40 is still there to come back to.
Result<void> UIManager::SetMusicVolume(int volume) {
    volume = std::clamp(volume, 0, kFullVolume);
    DataManager* dm = DataManager::Instance;
    Result<void> kept = Ok();
    // 0 is the music button off; the volume to come back at stays as it was.
    if (volume > 0) {
        Settings change;
        change.Set(SettingKeys::kMusicVolume, std::int64_t{volume});
        kept = GetScene().UserSettings().Change(change);
    }
    // OnClickMusicButton is a toggle, so it may run only when flag and volume disagree; going from
    // 40 to 60 must leave it alone.
    if (dm != nullptr && dm->music != (volume > 0)) OnClickMusicButton();
    return kept;
}

Result<void> UIManager::SetEffectsVolume(int volume) {
    Settings change;
    change.Set(SettingKeys::kEffectsVolume, std::int64_t{std::clamp(volume, 0, kFullVolume)});
    return GetScene().UserSettings().Change(change);
}

void UIManager::ApplyVolumes() {
    // StoredMusicVolume is used rather than MusicVolume because muting is left to the global
    // volume. The cast comes before the division: 40 gives 0.4, where integer division would give
    // 0.
    AudioSystem& audio = GetScene().Audio();
    audio.SetChannelVolume(AudioChannel::Music,
                           static_cast<float>(StoredMusicVolume()) / kFullVolume);
    audio.SetChannelVolume(AudioChannel::Effects,
                           static_cast<float>(EffectsVolume()) / kFullVolume);
}

void UIManager::PlaySound() {
    if (AudioSource* s = buttonSound.Get()) s->Play();
}

void UIManager::Tick() {
    if (!isConnecting) return;
    if (SceneObject* spinner = img_Connecting.Get()) {
        spinner->Xform().Rotate({0, 0, -90.0f * GetTime().deltaTime});
    }
}

}  // namespace korvex
