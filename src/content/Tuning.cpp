/*
 * One table drives both public functions: each entry ties a name and an inclusive range to a
 * setter and a getter for one field of Tuning. An assignment is parsed and checked in full before
 * the setter runs, so a refused one leaves the tuning as it was. The help reads a
 * default-constructed Tuning through the getters, so the defaults it prints follow the struct.
 */
#include "content/Tuning.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace ws::content {

namespace {

struct Value {
    const char* name;
    double min, max;
    // Refuses fractions, so the setter's cast to int drops nothing: 3.0 passes, 3.5 does not.
    bool whole;
    std::function<void(Tuning&, double)> set;
    std::function<double(const Tuning&)> get;
};

const std::vector<Value>& Values() {
    static const std::vector<Value> values = {
        {"maxTryAfterAdShow", 1, 1000, true, [](Tuning& t, double v) { t.maxTryAfterAdShow = static_cast<int>(v); },
         [](const Tuning& t) { return static_cast<double>(t.maxTryAfterAdShow); }},
        {"swipeThreshold", 1, 10000, false, [](Tuning& t, double v) { t.swipeThreshold = static_cast<float>(v); },
         [](const Tuning& t) { return static_cast<double>(t.swipeThreshold); }},
        {"timeThreshold", 0.01, 60, false, [](Tuning& t, double v) { t.timeThreshold = static_cast<float>(v); },
         [](const Tuning& t) { return static_cast<double>(t.timeThreshold); }},
    };
    return values;
}

// Default stream formatting keeps six significant digits, so 0.3f widened to double still prints
// as 0.3.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

bool ApplyTuning(const std::string& assignment, Tuning& tuning, std::string& error) {
    const auto equals = assignment.find('=');
    // With no '=' the position is npos and this takes the whole text; the check below then refuses
    // it.
    const std::string name = assignment.substr(0, equals);
    if (equals == std::string::npos) {
        error = "'" + assignment + "' is not NAME=VALUE";
        return false;
    }
    for (const Value& v : Values()) {
        if (name != v.name) continue;
        const std::string text = assignment.substr(equals + 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Parsing stops at the first character that doesn't fit, so the end must be reached: "3x"
        // fails here. Infinity and NaN do parse, and NaN would slip through both range
        // comparisons, hence the finite test.
        const bool number = ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
        if (!number || value < v.min || value > v.max || (v.whole && value != std::floor(value))) {
            error = name + ": '" + text + "' is not " + (v.whole ? "a whole number" : "a number") + " from " + Number(v.min) + " to " + Number(v.max);
            return false;
        }
        v.set(tuning, value);
        return true;
    }
    std::string names;
    for (const Value& v : Values()) {
        if (!names.empty()) names += ", ";
        names += v.name;
    }
    error = "'" + name + "' is no tuning value (" + names + ")";
    return false;
}

std::string TuningHelp() {
    const Tuning defaults;
    std::string help;
    for (const Value& v : Values()) {
        // Appended piece by piece: one long chain of temporaries trips gcc's -Wrestrict at -O3.
        if (!help.empty()) help += '\n';
        help += v.name;
        help += " (" + Number(v.min) + " to " + Number(v.max) + ", default " + Number(v.get(defaults)) + ")";
    }
    return help;
}

}  // namespace ws::content
