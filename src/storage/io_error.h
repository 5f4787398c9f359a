// A file operation that failed where the game expects it to work; what() is UTF-8 text for the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace torvik {

class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torvik
