// Where the game finds its data: pictures, melodies, help and the window icon.
#pragma once

#include <QString>
#include <QStringList>

namespace torvik {

// The path to open for a data file named relative to the game folder ("Images/Play.tvk"): the
// working directory's copy when it exists, else the one beside the program (the build folder),
// else the installed one (share/torvik, found from the program's own folder), else the
// working-directory name, so that a failure names the file the game looked for first.
QString DataFile(const QString& relative);

// The window icon's PNG files, one per size, as the build draws them (icons/ beside the
// program) or as they are installed (share/icons/hicolor); empty when there are none.
QStringList IconFiles();

}  // namespace torvik
