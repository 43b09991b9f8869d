/*
 * Converts between swipe vectors and key letters; vectors shorter than 0.5 give 0, and an exact
 * diagonal counts as vertical, so (1, 1) becomes 'W'.
 */
#include "flow/RouteAdvice.h"

namespace ws {

char SwipeKey(float x, float y) {
    if (x * x + y * y < 0.25f) return 0;
    if (x * x > y * y) return x > 0 ? 'D' : 'A';
    return y > 0 ? 'W' : 'S';
}

bool SwipeDirection(char key, float& x, float& y) {
    switch (key) {
        case 'W': x = 0; y = 1; return true;
        case 'S': x = 0; y = -1; return true;
        case 'A': x = -1; y = 0; return true;
        case 'D': x = 1; y = 0; return true;
        default: return false;
    }
}

}  // namespace ws
