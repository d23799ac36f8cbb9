#include "app/board_kit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/diagnostics.h"
#include "app/kit_files.h"
#include "dos/channels.h"
#include "dos/errors.h"
#include "dos/publishing.h"

namespace vornel {

namespace {

// A stop of --init: its error and what it was doing to which path.
struct KitStop {
  int number;
  std::string_view doing;
  std::string path;
  HostResult failure;  ///< the host's failure that made it, if any
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(const std::string& a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upper(x) == upper(y); });
}

// The name in `names` that is `name` whatever the case: the program finds
// a template or frame file so, and a second spelling beside it would make
// two of one file.
std::optional<std::string> spellingThere(const std::vector<std::string>& names,
                                         std::string_view name) {
  for (const std::string& there : names) {
    if (sameIgnoringCase(there, name)) return there;
  }
  return std::nullopt;
}

HostResult writeAll(File& file, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    const HostResult f = file.write(bytes.data(), bytes.size(), written);
    if (f != HostFailure::none) return f;
    bytes.remove_prefix(written);
  }
  return HostFailure::none;
}

// One file of the kit: written whole and given its name only while the
// name is free; `kept` when something took it first.
void writeKitFile(Host& host, Directory& dir, const std::string& path, const KitFile& file,
                  NamesToFlush& names, bool& kept) {
  std::unique_ptr<PendingBulletin> pending;
  const EntryPlace place{std::nullopt, {}, std::string(file.name)};
  if (HostResult f = PendingBulletin::create(dir, place, host, pending); f != HostFailure::none) {
    throw KitStop{errorForOpenOutput(f), "cannot write", path, f};
  }
  if (HostResult f = writeAll(pending->file(), file.bytes); f != HostFailure::none) {
    throw KitStop{errorForWriteFailure(f), "cannot write", path, f};
  }
  if (HostResult f = pending->publishIfFree(kept, names); f != HostFailure::none) {
    throw KitStop{errorForWriteFailure(f), "cannot write", path, f};
  }
}

void writeKit(Host& host, const std::string& directory) {
  const std::string shownDirectory = host.shownPath(directory);
  if (HostResult f = host.makeDirectory(directory); f != HostFailure::none) {
    throw KitStop{errorForOpenOutput(f), "cannot make the folder", shownDirectory, f};
  }
  std::unique_ptr<Directory> dir;
  if (HostResult f = host.openDirectory(directory, dir); f != HostFailure::none) {
    throw KitStop{errorForOpenOutput(f), "cannot open the folder", shownDirectory, f};
  }
  sweepLeftovers(*dir, host);
  std::vector<std::string> there;
  if (HostResult f = dir->names(there); f != HostFailure::none) {
    throw KitStop{errorForReadFailure(f), "cannot list the folder", shownDirectory, f};
  }
  NamesToFlush names;
  for (const KitFile& file : kitFiles()) {
    bool kept = false;
    const std::optional<std::string> spelling = spellingThere(there, file.name);
    const std::string path =
        host.shownPath(host.childPath(directory, spelling ? *spelling : std::string(file.name)));
    if (spelling) {
      kept = true;
    } else {
      writeKitFile(host, *dir, path, file, names, kept);
    }
    host.writeDiagnostic(kitFileLine(path, kept));
  }
  // The names last once the folder is on the disk.
  names.flush();
}

}  // namespace

int runBoardKit(Host& host, const Command& command) {
  const std::string& folder = command[Role::kitFolder].text;
  if (command.words.size() != 2 || folder.empty()) {
    host.writeDiagnostic(kitUsageLine());
    return err::illegalFunctionCall;
  }
  return writeBoardKit(host, folder);
}

int writeBoardKit(Host& host, const std::string& directory) {
  try {
    writeKit(host, directory);
    return 0;
  } catch (const KitStop& stop) {
    host.writeDiagnostic(
        kitStopLine(stop.doing, stop.path, stop.number,
                    hostFailureWords(stop.failure.reason, stop.failure.cause, stop.failure.code)));
    return stop.number;
  } catch (const std::bad_alloc&) {
    host.writeDiagnostic(
        kitStopLine("cannot write", host.shownPath(directory), err::outOfMemory, {}));
    return err::outOfMemory;
  }
}

}  // namespace vornel
