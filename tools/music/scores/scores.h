// The seven melodies, one file each in tools/music/scores/ (N_name.cpp is Music/N.wav).
#pragma once

#include "synth.h"

namespace torvik::music {

Song Korobeiniki();   // 1
Song OdeToJoy();      // 2
Song Minuet();        // 3
Song Waltz();         // 4
Song FurElise();      // 5
Song MountainKing();  // 6
Song Nocturne();      // 7

}  // namespace torvik::music
