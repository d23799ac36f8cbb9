#pragma once
// Turning a user's file name into a canonical path: the 8.3 name rules on
// what the user typed, the host's current directory in front of relative
// names, and the case-insensitive match against what is on disk.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"

namespace vornel {

struct CanonicalName {
  /// Components from the host root down. Those of the current directory are
  /// kept as the host spells them; the user's are upper-case 8.3 names, or
  /// the on-disk spelling of an existing entry the 8.3 rules would refuse
  /// or reshape.
  std::vector<std::string> components;
  /// How many leading components came from the host's current directory.
  std::size_t hostComponents = 0;
  /// The canonical text, "/" + components joined by "/"; compared to refuse
  /// a second opening of one file for output.
  std::string text() const;
};

/// Applies the name rules; stops the run with 52 (empty), 64 (bad name or
/// too long) or 68 (other drive, current directory unreadable). A component
/// that names an existing entry is kept as it stands when the rules would
/// refuse or reshape it; wildcards and control bytes are refused always.
CanonicalName canonicalName(FileSystem& host, const std::string& name);

/// One directory's names by their upper-case form, so that a name is
/// matched in a lookup rather than a pass over the whole listing.
struct ListedDirectory {
  bool listed = false;
  /// (upper-case form, name as the host spells it), sorted.
  std::vector<std::pair<std::string, std::string>> spellings;
};

/// Directory listings kept while many names in one directory are resolved.
using ListingCache = std::map<std::string, ListedDirectory>;

/// The host path of a canonical name: each of the user's components is
/// matched on disk without regard to ASCII case (an exact match wins);
/// a component with no match keeps its canonical spelling.
std::string resolveOnHost(FileSystem& host, const CanonicalName& name, ListingCache* cache = nullptr);

/// The directory a host path lies in and its last component.
void splitHostPath(const FileSystem& host, const std::string& path, std::string& directory,
                   std::string& name);

/// The host paths of every name on disk the canonical name could match:
/// resolveOnHost's first, then each other spelling of the last component
/// that differs from it only in case.
std::vector<std::string> everySpellingOnHost(FileSystem& host, const CanonicalName& name,
                                             ListingCache* cache = nullptr);

}  // namespace vornel
