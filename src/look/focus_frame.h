// The keyboard's place, drawn so that it is seen: a frame of two pixels in a dark blue with a
// white line outside it, around whatever control holds the focus after a key moved it there.
#pragma once

#include <QColor>

namespace torvik {

// The frame's colours; the dark one stands out from the light grey of the controls and the white
// one from a dark picture behind them (both by far more than 3:1).
inline const QColor FocusFrameInner{0x0b, 0x3d, 0x91};
inline const QColor FocusFrameOuter{0xff, 0xff, 0xff};

// Puts the frame into the application's style, once; the style's other drawing stays its own.
void InstallFocusFrame();

}  // namespace torvik
