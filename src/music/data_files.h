// Pictures, melodies and help lie in the working directory or, failing that, beside the program.
#pragma once

#include <QString>

namespace torvik {

// The path to open for a data file named relative to the game folder ("Images/Play.tvk"):
// the working directory's copy when it exists, else the one beside the program, else the
// working-directory name (so that the failure names the file the game looked for first).
QString DataFile(const QString& relative);

}  // namespace torvik
