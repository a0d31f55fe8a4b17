#pragma once

#include <string>
#include <vector>

#include "core/math/Color.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "profile/AchievementsData.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStats.h"

namespace korvex {

// The profile manager: owns the three saved records, the colour table and the bot names.
class DataManager : public Behaviour {
public:
    static DataManager* Instance;

    PlayerData myData;
    PlayerStats myStats;
    AchievementsData myAchievements;
    bool music = true;
    std::string key_music = "music";

    Handle<SceneObject> gameManager;
    Handle<SceneObject> tutorialUI;
    Handle<SceneObject> tutorialScreen;

    std::vector<Color> allColors;
    std::vector<std::string> botNames;

    void OnCreate() override;
    void OnDestroy() override;
    // Builds the bot names, then paints the garage's shared materials from defaultColors.
    void OnFirstFrame() override;

    void SetIntData(const std::string& key, int value);
    int GetIntData(const std::string& key) const;
};

}  // namespace korvex
