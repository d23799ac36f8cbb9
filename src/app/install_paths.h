#pragma once
// Where this build installs the program, as CMake was told (/usr/bin for
// the Debian package, /usr/local/bin from source by default), so that the
// crontab line the help gives works as it stands.

#include <string_view>

namespace vornel {

std::string_view installedBinaryDirectory();

}  // namespace vornel
