// The game's data beside the program is found and opened wherever the program lies, even in a
// folder whose name is not UTF-8 (Qt decodes file names, and such a name would not come back).
// The test copies itself into such a folder, with a data file beside the copy, and runs it.
#include <QCoreApplication>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/data_files.h"

namespace fs = std::filesystem;

namespace {

// The copy's part: opens the data file as the game would and prints its contents.
int Child(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QFile file(torvik::DataFile(QStringLiteral("Music/probe.wav")));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(file.fileName()));
    return 1;
  }
  std::fputs(file.readAll().constData(), stdout);
  return 0;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "data_files_test: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv);
  char pattern[] = "/tmp/torvik-data-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return Fail("no temporary folder");
  const fs::path root = pattern;
  int failures = 0;
  // Code page 1251 "Игры" (not UTF-8), and plain ASCII as the control.
  for (const std::string& name : {std::string("\xc8\xe3\xf0\xfb"), std::string("games")}) {
    const fs::path folder = root / name;
    fs::create_directories(folder / "Music");
    fs::copy_file("/proc/self/exe", folder / "probe", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "probe", fs::perms::owner_all);
    std::ofstream(folder / "Music" / "probe.wav") << "found";
    const fs::path elsewhere = root / "cwd";
    fs::create_directories(elsewhere);
    int out[2];
    if (::pipe(out) != 0) return Fail("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      if (::chdir(elsewhere.c_str()) != 0) ::_exit(3);
      const std::string program = (folder / "probe").string();
      ::execl(program.c_str(), program.c_str(), "--child", "-platform", "offscreen", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string got;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != "found") {
      ++failures;
      Fail("from a folder named with bytes " + std::to_string(name.size()) + " long: status " + std::to_string(status) +
           ", read \"" + got + "\"");
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return failures == 0 ? 0 : 1;
}
