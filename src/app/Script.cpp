#include "app/Script.h"

#include <charconv>
#include <sstream>

namespace ws::app {

namespace {

bool Number(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& name, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (const auto hash = raw.find('#'); hash != std::string::npos && (hash == 0 || raw[hash - 1] == ' ' || raw[hash - 1] == '\t'))
            raw.resize(hash);  // a comment; "LevelBtn#3" in a path stays
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        ScriptLine l{};
        l.line = number;
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            if (w.size() != 2) return fail("wait takes one amount: 'wait 1.5s', 'wait 30f' or 'wait 2'");
            std::string amount = w[1];
            l.kind = ScriptLine::Kind::WaitSeconds;
            if (!amount.empty() && amount.back() == 'f') {
                l.kind = ScriptLine::Kind::WaitFrames;
                amount.pop_back();
            } else if (!amount.empty() && amount.back() == 's') {
                amount.pop_back();
            }
            if (!Number(amount, l.amount) || l.amount < 0) return fail("'" + w[1] + "' is not an amount of seconds or frames");
        } else if (cmd == "key" || cmd == "press" || cmd == "release") {
            if (w.size() != 2) return fail(cmd + " takes one key name, such as W or space");
            auto key = KeyFromName(w[1]);
            if (!key) return fail("'" + w[1] + "' is no key name");
            l.kind = cmd == "key" ? ScriptLine::Kind::Key : cmd == "press" ? ScriptLine::Kind::Press : ScriptLine::Kind::Release;
            l.key = *key;
        } else if (cmd == "touch") {
            if (w.size() < 4 || w.size() > 5) return fail("touch takes begin, move or end, then x y and an optional finger number");
            if (w[1] == "begin") l.kind = ScriptLine::Kind::TouchBegin;
            else if (w[1] == "move") l.kind = ScriptLine::Kind::TouchMove;
            else if (w[1] == "end") l.kind = ScriptLine::Kind::TouchEnd;
            else return fail("touch phase '" + w[1] + "' is none of begin, move, end");
            double x = 0, y = 0, finger = 0;
            if (!Number(w[2], x) || !Number(w[3], y)) return fail("touch needs a screen point: two numbers");
            if (w.size() == 5 && !Number(w[4], finger)) return fail("'" + w[4] + "' is not a finger number");
            l.point = {static_cast<float>(x), static_cast<float>(y)};
            l.finger = static_cast<int>(finger);
        } else if (cmd == "swipe") {
            if (w.size() != 2) return fail("swipe takes a direction: left, right, up or down");
            l.kind = ScriptLine::Kind::Swipe;
            if (w[1] == "left") l.point = Direction::left;
            else if (w[1] == "right") l.point = Direction::right;
            else if (w[1] == "up") l.point = Direction::up;
            else if (w[1] == "down") l.point = Direction::down;
            else return fail("'" + w[1] + "' is no direction");
        } else if (cmd == "click") {
            if (w.size() != 2) return fail("click takes the path of a button, such as Canvas/InGamePage/RestartBtn");
            l.kind = ScriptLine::Kind::Click;
            l.text = w[1];
        } else if (cmd == "toggle") {
            if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return fail("toggle takes a path and on or off");
            l.kind = ScriptLine::Kind::Toggle;
            l.text = w[1];
            l.on = w[2] == "on";
        } else if (cmd == "ad") {
            if (w.size() < 2) return fail("ad takes fill, fail, reward or close");
            if (w[1] == "fill") l.kind = ScriptLine::Kind::AdFill;
            else if (w[1] == "reward") l.kind = ScriptLine::Kind::AdReward;
            else if (w[1] == "close") l.kind = ScriptLine::Kind::AdClose;
            else if (w[1] == "fail") {
                l.kind = ScriptLine::Kind::AdFail;
                for (std::size_t i = 2; i < w.size(); ++i) l.text += (i > 2 ? " " : "") + w[i];
                if (l.text.empty()) l.text = "No fill";
            } else return fail("ad event '" + w[1] + "' is none of fill, fail, reward, close");
            if (l.kind != ScriptLine::Kind::AdFail && w.size() != 2) return fail("ad " + w[1] + " takes nothing more");
        } else if (cmd == "snapshot") {
            if (w.size() != 1) return fail("snapshot takes nothing more");
            l.kind = ScriptLine::Kind::Snapshot;
        } else {
            return fail("unknown command '" + cmd + "' (wait, key, press, release, touch, swipe, click, toggle, ad, snapshot)");
        }
        script.lines.push_back(l);
    }
    return true;
}

}  // namespace ws::app
