#pragma once
// The UTF-16 form of a Windows path for the wide (...W) system calls.

#include <string>

namespace vornel {

/// `windowsPath` ("C:\BBS\GRAVU1.ANS", "\\server\share\BBS"), its bytes read
/// as code page 437. A path too long for the classic limits (a directory
/// may be 247 characters, a file 259) is given in the "\\?\" form, which
/// takes it whole; shorter ones stay as they are, so Windows still resolves
/// them as it always did.
std::u16string widePath(const std::string& windowsPath);

}  // namespace vornel
