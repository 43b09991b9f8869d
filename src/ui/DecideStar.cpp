// A level button's star only ever gains its colour: a star once earned is never taken back.
#include "ui/DecideStar.h"

namespace ws {

void DecideStar::StarStatus(int value) {
    if (value != 1) return;
    if (Image* image = MyStarImage.get()) image->color = OnColor;
}

void DecideStar::ParStatus(bool inPar) {
    if (Text* mark = ParMark.get()) mark->text = inPar ? "par" : "";
}

}  // namespace ws
