// Self-play's coach options: the chances after every move (--chances), their calibration over
// games of mixed kinds (--calibrate), and the hinted seat H.
#pragma once

namespace torvik {

// Runs self-play when the arguments ask for the coach (--chances, --calibrate or an H among the
// seats) and returns true with the exit code in `rc`; false leaves the arguments to the rest.
bool CoachSelfplay(int argc, char** argv, int& rc);

}  // namespace torvik
