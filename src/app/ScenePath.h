// Controls of the game's scene named by path, as scripts name them: the path of names below the scene
// root ("Canvas/InGamePage/RestartBtn"); among siblings of one name "name#N" is the N-th
// ("Canvas/LevelSelectPage/LevelGrid/LevelBtn#3", the third level).
#pragma once

#include <string>

namespace ws {
class Button;
class Engine;
class GameObject;
class Toggle;
}  // namespace ws

namespace ws::app {

GameObject* FindInGame(Engine& engine, const std::string& path);
// The button a player could press now; nullptr with `error` saying why not (missing, hidden, locked).
Button* PressableButton(Engine& engine, const std::string& path, std::string& error);
// The toggle a player would tap to turn it on or off: nullptr when it already is (`error` empty) or
// when no tap can do it (`error` says why: missing, hidden, or off in a group).
Toggle* ToggleToTap(Engine& engine, const std::string& path, bool on, std::string& error);

}  // namespace ws::app
