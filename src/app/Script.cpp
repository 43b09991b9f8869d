// The script reader: splits lines into words, then one small reader per command checks its words.
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace ws::app {

namespace {

// Bounds that keep every number meaningful: a wait ends, a point is a float, a finger a small int.
constexpr double kMaxWaitSeconds = 86400.0;  // a day of game time
// Well within an int, which ReadWait relies on when it narrows the count.
constexpr long long kMaxWaitFrames = 10'000'000;
// At this size a float still tells sixteenths of a pixel apart.
constexpr double kMaxCoordinate = 1e6;       // screen pixels, far off any screen
constexpr long long kMaxFinger = 99;

using Words = std::vector<std::string>;
// Reads the words of one command into the line; returns an empty text, or what is wrong.
using CommandReader = std::function<std::string(const Words&, ScriptLine&)>;

// The whole word must be consumed, so "1.5x" is refused. from_chars also reads "inf" and "nan",
// which isfinite turns away. `out` may be written even on failure, so callers must look at the
// result first.
bool Finite(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Reads into a long long so that callers can compare with their bounds before narrowing. "3.5" is
// refused because reading stops at the point.
bool Whole(const std::string& word, long long& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Quote(const std::string& word) { return "'" + word + "'"; }

std::string ReadWait(const Words& w, ScriptLine& l) {
    if (w.size() != 2) return "wait takes one amount: 'wait 1.5s', 'wait 30f' or 'wait 2'";
    std::string amount = w[1];
    // back() on an empty string is undefined, hence the test.
    const char unit = amount.empty() ? '\0' : amount.back();
    if (unit == 'f') {
        amount.pop_back();
        long long frames = 0;
        // A lone "f" leaves an empty amount, which Whole refuses. The message quotes w[1], since
        // `amount` has lost its unit by now.
        if (!Whole(amount, frames) || frames < 0 || frames > kMaxWaitFrames)
            return Quote(w[1]) + " is not a whole number of frames from 0 to " + std::to_string(kMaxWaitFrames);
        l.kind = ScriptLine::Kind::WaitFrames;
        l.frames = static_cast<int>(frames);
        return {};
    }
    if (unit == 's') amount.pop_back();
    // Writes straight into the line; on a fault ParseScript drops that line, so a bad amount goes
    // no further.
    if (!Finite(amount, l.amount) || l.amount < 0 || l.amount > kMaxWaitSeconds)
        return Quote(w[1]) + " is not an amount of seconds from 0 to " + std::to_string(static_cast<long long>(kMaxWaitSeconds));
    l.kind = ScriptLine::Kind::WaitSeconds;
    return {};
}

// Serves key, press and release, which differ only in the kind chosen from w[0]. Adding another
// command to this reader means extending that choice, as any other name becomes Release.
std::string ReadKey(const Words& w, ScriptLine& l) {
    if (w.size() != 2) return w[0] + " takes one key name, such as W or space";
    const auto key = KeyFromName(w[1]);
    if (!key) return Quote(w[1]) + " is no key name";
    l.kind = w[0] == "key" ? ScriptLine::Kind::Key : w[0] == "press" ? ScriptLine::Kind::Press : ScriptLine::Kind::Release;
    l.key = *key;
    return {};
}

std::string ReadTouch(const Words& w, ScriptLine& l) {
    // Counts the command itself: "touch begin 100 200" is four words, and a finger number makes
    // five.
    if (w.size() < 4 || w.size() > 5) return "touch takes begin, move or end, then x y and an optional finger number";
    if (w[1] == "begin") l.kind = ScriptLine::Kind::TouchBegin;
    else if (w[1] == "move") l.kind = ScriptLine::Kind::TouchMove;
    else if (w[1] == "end") l.kind = ScriptLine::Kind::TouchEnd;
    else return "touch phase " + Quote(w[1]) + " is none of begin, move, end";
    double x = 0, y = 0;
    // The bounds are checked on the doubles, before the point is narrowed to floats.
    if (!Finite(w[2], x) || !Finite(w[3], y) || std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        return "touch needs a screen point: two numbers, each within " + std::to_string(static_cast<long long>(kMaxCoordinate)) + " pixels";
    // Stays 0 when no finger is given, so a script with a single touch need not number it.
    long long finger = 0;
    if (w.size() == 5 && (!Whole(w[4], finger) || finger < 0 || finger > kMaxFinger))
        return Quote(w[4]) + " is not a finger number from 0 to " + std::to_string(kMaxFinger);
    l.point = {static_cast<float>(x), static_cast<float>(y)};
    l.finger = static_cast<int>(finger);
    return {};
}

std::string ReadSwipe(const Words& w, ScriptLine& l) {
    static const std::map<std::string, Vec2> directions = {
        {"left", Direction::left}, {"right", Direction::right}, {"up", Direction::up}, {"down", Direction::down}};
    if (w.size() != 2) return "swipe takes a direction: left, right, up or down";
    const auto it = directions.find(w[1]);
    if (it == directions.end()) return Quote(w[1]) + " is no direction";
    l.kind = ScriptLine::Kind::Swipe;
    // A swipe has no start point; `point` carries the direction here, where touch and tap store a
    // position in it.
    l.point = it->second;
    return {};
}

// Only the number of words is checked. Whether the path leads to a button is known when the line
// is played, as the scene does not exist while parsing. Words are split at spaces, so a name
// containing one cannot be written.
std::string ReadClick(const Words& w, ScriptLine& l) {
    if (w.size() != 2) return "click takes the path of a button, such as Canvas/InGamePage/RestartBtn";
    l.kind = ScriptLine::Kind::Click;
    l.text = w[1];
    return {};
}

std::string ReadToggle(const Words& w, ScriptLine& l) {
    if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return "toggle takes a path and on or off";
    l.kind = ScriptLine::Kind::Toggle;
    l.text = w[1];
    l.on = w[2] == "on";
    return {};
}

// Only "fail" takes further words, which become its message; the other events refuse them.
std::string ReadAd(const Words& w, ScriptLine& l) {
    static const std::map<std::string, ScriptLine::Kind> events = {{"fill", ScriptLine::Kind::AdFill},
                                                                   {"fail", ScriptLine::Kind::AdFail},
                                                                   {"reward", ScriptLine::Kind::AdReward},
                                                                   {"close", ScriptLine::Kind::AdClose}};
    if (w.size() < 2) return "ad takes fill, fail, reward or close";
    const auto it = events.find(w[1]);
    if (it == events.end()) return "ad event " + Quote(w[1]) + " is none of fill, fail, reward, close";
    l.kind = it->second;
    if (l.kind != ScriptLine::Kind::AdFail) return w.size() == 2 ? "" : "ad " + w[1] + " takes nothing more";
    // Joins the rest with single spaces: "ad fail Network down" gives "Network down". Appending
    // relies on `text` being empty, which ParseScript ensures with a new line object each time.
    for (std::size_t i = 2; i < w.size(); ++i) l.text += (i > 2 ? " " : "") + w[i];
    if (l.text.empty()) l.text = "No fill";
    return {};
}

std::string ReadSnapshot(const Words& w, ScriptLine& l) {
    if (w.size() != 1) return "snapshot takes nothing more";
    l.kind = ScriptLine::Kind::Snapshot;
    return {};
}

// Shared by undo and hint; any name but "undo" becomes Hint.
std::string ReadAid(const Words& w, ScriptLine& l) {
    if (w.size() != 1) return w[0] + " takes nothing more";
    l.kind = w[0] == "undo" ? ScriptLine::Kind::Undo : ScriptLine::Kind::Hint;
    return {};
}

// Tap and screenshot are checked like the rest, though Execute refuses them in a headless run.
std::string ReadTap(const Words& w, ScriptLine& l) {
    double x = 0, y = 0;
    if (w.size() != 3 || !Finite(w[1], x) || !Finite(w[2], y) || std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        return "tap takes a point of the 414 x 736 frame: two numbers";
    l.kind = ScriptLine::Kind::Tap;
    l.point = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

std::string ReadScreenshot(const Words& w, ScriptLine& l) {
    if (w.size() != 2) return "screenshot takes one file name, such as menu.png";
    l.kind = ScriptLine::Kind::Screenshot;
    l.text = w[1];
    return {};
}

std::string ReadQuit(const Words& w, ScriptLine& l) {
    if (w.size() != 1) return "quit takes nothing more";
    l.kind = ScriptLine::Kind::Quit;
    return {};
}

// The map is built on the first call and kept. A new command needs an entry here and its name in
// the list inside ParseScript's message, which is written out by hand.
const std::map<std::string, CommandReader>& Commands() {
    static const std::map<std::string, CommandReader> commands = {
        {"wait", ReadWait},     {"key", ReadKey},       {"press", ReadKey},  {"release", ReadKey}, {"touch", ReadTouch},
        {"swipe", ReadSwipe},   {"click", ReadClick},   {"toggle", ReadToggle}, {"ad", ReadAd},    {"snapshot", ReadSnapshot},
        {"undo", ReadAid},      {"hint", ReadAid},
        {"tap", ReadTap},       {"screenshot", ReadScreenshot}, {"quit", ReadQuit}};
    return commands;
}

// The words of a line without its comment; a '#' inside a word ("LevelBtn#3") stays.
Words WordsOf(std::string raw) {
    if (const auto hash = raw.find('#'); hash != std::string::npos && (hash == 0 || raw[hash - 1] == ' ' || raw[hash - 1] == '\t'))
        raw.resize(hash);
    std::istringstream in(raw);
    Words words;
    // Extraction skips runs of blanks and also a trailing carriage return, so files with Windows
    // line ends read the same. No word is ever empty.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Stops at the first fault. Lines read before it are already in `script`, so a caller must not
// play the script after a false result.
bool ParseScript(const std::string& text, const std::string& name, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, raw); ++number) {
        const Words w = WordsOf(raw);
        if (w.empty()) continue;
        // Fresh for each line, so no text, finger or other value carries over from the previous
        // command.
        ScriptLine l{};
        l.line = number;
        const auto it = Commands().find(w[0]);
        const std::string fault = it == Commands().end()
                                      ? "unknown command " + Quote(w[0]) + " (wait, key, press, release, touch, swipe, click, toggle, ad, snapshot, undo, hint, tap, screenshot, quit)"
                                      : it->second(w, l);
        if (!fault.empty()) {
            error = name + ":" + std::to_string(number) + ": " + fault;
            return false;
        }
        script.lines.push_back(l);
    }
    return true;
}

}  // namespace ws::app
