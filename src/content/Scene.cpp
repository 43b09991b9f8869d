#include "content/Scene.h"

#include "ads/AdManager.h"
#include "ads/GoogleMobileAdController.h"
#include "audio/PlayAudioEffect.h"
#include "audio/SoundManager.h"
#include "content/Clips.h"
#include "content/Screens.h"
#include "flow/GameManager.h"
#include "flow/GridManager.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "objects/EffectPool.h"
#include "persistence/SaveDataManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/BackKey.h"
#include "ui/ButtonClickHandler.h"
#include "ui/FrameRateLabel.h"
#include "ui/HintShower.h"
#include "ui/SwipeCounter.h"
#include "ui/SwipeUndo.h"
#include "ui/TakeScreenShot.h"
#include "ui/UIScreenManager.h"

namespace ws::content {

namespace {

TemplatePtr PooledSourceTemplate() {
    auto t = std::make_shared<Template>();
    t->name = "PooledSource";
    t->build = [](GameObject& root) { root.AddComponent<AudioSource>().volume = 1.0f; };
    return t;
}

}  // namespace

// The order of the objects below is the order in which their components are created and enabled, and
// so the order of the handlers on every shared channel: the state keeper first, then the sound switches,
// the catalogue before the save data and the screens (the three handlers of a level request run in
// that order), the button handler before the input (switch changes reach them in that order) and the
// input before the screens (so does a level load).
Template MakeGameScene(SceneSettings settings) {
    Template scene;
    scene.name = "Game";
    scene.build = [settings = std::move(settings)](GameObject& game) {
        Engine& engine = game.engine();
        const GameClips& clips = Clips();

        engine.CreateObject("GameManager", &game).AddComponent<GameManager>();

        auto& soundObject = engine.CreateObject("SoundManager", &game);
        auto& sound = soundObject.AddComponent<SoundManager>();
        auto& music = engine.CreateObject("BgMusic", &soundObject).AddComponent<AudioSource>();
        music.loop = true;
        music.volume = sound.maxBGMVolume;
        music.clip = clips.music.front();
        sound.bgMusicAudioSource = &music;
        sound.backGroundMusics = clips.music;

        auto& loaderObject = engine.CreateObject("LevelLoader", &game);
        auto& loader = loaderObject.AddComponent<LevelLoader>();
        loader.LoadedLevelHolder = &engine.CreateObject("LoadedLevelHolder", &loaderObject);
        loader.AllLevels = settings.levels;
        loader.MenuLevel = settings.menu;
        loader.LevelTitles = settings.titles;
        loader.LevelPars = settings.pars;

        engine.CreateObject("SaveDataManager", &game).AddComponent<SaveDataManager>();

        auto& handlerObject = engine.CreateObject("ButtonClickHandler", &game);
        auto& buttons = handlerObject.AddComponent<ButtonClickHandler>();
        handlerObject.AddComponent<AudioSource>();
        buttons.PlayBtnClip = clips.buttonPlay;
        buttons.RestartBtnClip = clips.buttonRestart;
        buttons.BackBtnClip = clips.buttonBack;
        buttons.ToggleBtnClip = clips.buttonToggle;

        auto& adsObject = engine.CreateObject("AdManager", &game);
        auto& ads = adsObject.AddComponent<AdManager>();
        ads.maxTryAfterAdShow = settings.tuning.maxTryAfterAdShow;

        auto& inputObject = engine.CreateObject("Input", &game);
        auto& input = inputObject.AddComponent<GetInput>();
        inputObject.AddComponent<AudioSource>();
        input.swipe_Clip = clips.swipe;
        input.swipeThreshold = settings.tuning.swipeThreshold;
        input.timeThreshold = settings.tuning.timeThreshold;

        // The play aids: after the input, so a swipe is counted before anything asks for the count.
        auto& aids = engine.CreateObject("PlayAids", &game);
        auto& counter = aids.AddComponent<SwipeCounter>();
        auto& undo = aids.AddComponent<SwipeUndo>();
        auto& hints = aids.AddComponent<HintShower>();
        hints.finder = settings.routes;

        auto& canvas = engine.CreateObject("Canvas", &game);
        auto& screens = engine.CreateObject("UIScreenManager", &canvas).AddComponent<UIScreenManager>();
        screens.AllScreens = BuildScreens(canvas, {&buttons, &ads, &sound, &counter, &undo, &hints, loader.LoadedLevelHolder.get()}, screens);
        screens.Chapters = settings.chapters;

        auto& back = engine.CreateObject("BackKey", &game).AddComponent<BackKey>();
        back.Screens = &screens;
        if (GameObject* hint = canvas.Find("HomePage/Hint")) back.HintLabel = hint->GetComponent<Text>();

        auto& fps = engine.CreateObject("FrameRate", &canvas);
        // Under the Hint button, in the strip below the bottom row of buttons.
        auto& fpsText = MakeLabel(fps, "Text", {290, 1, 112, 17}, "", 13.0f);
        fps.AddComponent<FrameRateLabel>().label = &fpsText;


        engine.CreateObject("EffectPool", &game).AddComponent<EffectPool>();

        auto& poolObject = engine.CreateObject("SoundEffects", &game);
        auto& pool = poolObject.AddComponent<PlayAudioEffect>();
        pool.AudioSourcePrefeb = PooledSourceTemplate();
        pool.PoolParent = &engine.CreateObject("Pool", &poolObject);
        pool.unitDeathClip = clips.unitDeath;
        pool.unitWormHoleClip = clips.wormhole;
        pool.switchOnClip = clips.switchOn;
        pool.unitTeleportAnimationClip = clips.teleportLift;
        pool.PlayerDeathEffectClip = clips.playerDeath;

        auto& controller = engine.CreateObject("GoogleMobileAdController", &game).AddComponent<GoogleMobileAdController>();
        controller.AdInterstitialIdAndroid = settings.interstitialAdUnit;
        controller.AdRewardIdAndroid = settings.rewardedAdUnit;

        auto& debug = engine.CreateObject("GridDebug", &game);
        debug.AddComponent<GridManager>();
        debug.AddComponent<TestHelper>();

        engine.CreateObject("ScreenShot", &game).AddComponent<TakeScreenShot>();
    };
    return scene;
}

}  // namespace ws::content
