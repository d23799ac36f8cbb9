#pragma once
// The command tail and its split into positional arguments.

#include <cstdint>
#include <string>
#include <vector>

namespace vornel {

/// Normalises a command tail: leading blanks skipped, cut at the first CR
/// or NUL, a to z upper-cased. Every other byte stays.
std::string commandText(const std::string& tail);

/// On POSIX the system hands over argv already split; joining it with
/// single blanks gives back a tail.
std::string tailFromArgv(int argc, const char* const* argv);
/// The same from the arguments after the program's name.
std::string tailFromArguments(const std::vector<std::string>& arguments);

/// Splits `text` (a normalised tail) at blanks and tabs into at most `maxArgs`
/// elements of argList, which must all be empty; `argCount` gets their number.
void GETARGS(const std::string& text, std::vector<std::string>& argList, std::int16_t maxArgs,
             std::int16_t& argCount);

}  // namespace vornel
