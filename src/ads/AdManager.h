// The advertising policy: interstitials paced by a count of tries, the rewarded-video popup's three
// button groups, and the reward, a skip to the next level.
#pragma once

#include <cstdint>

#include "platform/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace ws {

class GameObject;

class AdManager : public Component {
public:
    enum class btn : int32_t { videoBtn = 0, loadingBtn = 1, errorBtn = 2 };

    static inline Singleton<AdManager> instance;

    Ref<GameObject> showVideoBtn;
    Ref<GameObject> showLoadingBtn;
    Ref<GameObject> showErrorBtn;
    float timer = 0.0f;
    const float maxWaitTime = 7.0f;
    const float waitInterval = 1.0f;
    int maxTryAfterAdShow = 6;
    int currentTotalTry = 0;

    void SetBtnGroup(btn value);
    void DecidePopupBtn();
    void TryAgainForAd();
    void ShowVideo();
    void UserRewardEarned();
    void UsedTry();
    void UsedTryNextLevelClick();
    void CheckForInterstitialAD();

protected:
    void OnCreate() override;

private:
    Routine LoadAdAtWaitInterval();
};

}  // namespace ws
