/*
 * Resolves the paths used in scripts to objects of the running scene, and decides whether a player
 * could use the control found there. FindInGame walks the names from the "Game" object downwards.
 * PressableButton and ToggleToTap build on it and test in a fixed order, so that the error names
 * the first obstacle.
 */
#include "app/ScenePath.h"

#include <charconv>
#include <string_view>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace ws::app {

GameObject* FindInGame(Engine& engine, const std::string& path) {
    GameObject* at = engine.Find("Game");
    std::string_view rest = path;
    // An empty path skips the loop and yields "Game" itself; a name that is not found makes `at`
    // null and ends the walk.
    while (at && !rest.empty()) {
        const auto slash = rest.find('/');
        std::string part(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        int nth = 1;
        if (const auto hash = part.find('#'); hash != std::string::npos) {
            std::from_chars(part.data() + hash + 1, part.data() + part.size(), nth);
            part.resize(hash);
        }
        GameObject* next = nullptr;
        // The count drops only on a matching name, as && stops early otherwise. For LevelBtn#3 it
        // goes 3, 2, 1, 0 and the third match is taken.
        for (const auto& child : at->children())
            if (child->name() == part && --nth == 0) {
                next = child.get();
                break;
            }
        at = next;
    }
    return at;
}

Button* PressableButton(Engine& engine, const std::string& path, std::string& error) {
    GameObject* o = FindInGame(engine, path);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    if (!button) error = "no button at " + path;
    else if (!o->activeInHierarchy()) error = "the button " + path + " is hidden";
    else if (!button->interactable) error = "the button " + path + " is not interactable";
    else return button;
    return nullptr;
}

Toggle* ToggleToTap(Engine& engine, const std::string& path, bool on, std::string& error) {
    GameObject* o = FindInGame(engine, path);
    Toggle* toggle = o ? o->GetComponent<Toggle>() : nullptr;
    if (!toggle) error = "no toggle at " + path;
    else if (!o->activeInHierarchy()) error = "the toggle " + path + " is hidden";
    else if (toggle->isOn() == on) return nullptr;
    else if (!on && toggle->group) error = "the toggle " + path + " is in a group: turn another one on instead";
    else return toggle;
    return nullptr;
}

}  // namespace ws::app
