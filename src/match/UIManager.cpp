/*
 * Fills the home screen from the data manager and passes the music setting on to the audio, the
 * red slash and the stored value. A handle or data manager that is missing skips its part, so a
 * scene may leave widgets out.
 */
#include "match/UIManager.h"

#include "core/scene/Scene.h"
#include "profile/DataManager.h"

namespace korvex {


void UIManager::OnCreate() {
    PublishInstance(this);
}

void UIManager::OnDestroy() {
    RetractInstance(this);
}

void UIManager::OnFirstFrame() {
    UpdateScoresText();
    UpdateMusicValue();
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

// The music flag drives the three outputs together, so callers change it first and then call this:
// on gives volume 1, a hidden slash and a stored 1.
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

void UIManager::PlaySound() {
    if (AudioSource* s = buttonSound.Get()) s->Play();
}

void UIManager::Tick() {
    if (!isConnecting) return;
    if (SceneObject* spinner = img_Connecting.Get()) {
        // Scaled by the frame time for a steady rate: a 0.02 s frame turns the spinner by -1.8.
        spinner->Xform().Rotate({0, 0, -90.0f * GetTime().deltaTime});
    }
}

}  // namespace korvex
