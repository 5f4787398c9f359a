// Where the game finds its data: pictures, melodies and help.
#pragma once

#include <QString>

namespace torvik {

// The path to open for a data file named relative to the game folder ("Images/Play.tvk"): the
// working directory's copy when it exists, else the one beside the program (the build folder),
// else the installed one (share/torvik, found from the program's own folder), else the
// working-directory name, so that a failure names the file the game looked for first.
QString DataFile(const QString& relative);

}  // namespace torvik
