#include "checks.h"

#include <algorithm>
#include <set>

#include "dos/channels.h"
#include "dos/file_name.h"
#include "dos/finder.h"
#include "models.h"

namespace vornel::fuzz {

namespace {

bool validComponent(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  const std::size_t dot = c.find('.');
  const std::string name = c.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : c.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && (ext.empty() || ext.find('.') != std::string::npos)) return false;
  for (char ch : c) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || (b >= 'a' && b <= 'z')) return false;
    if (std::string_view("\"+,:;<=>[]|*?/\\").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

// Any other component must be the name of an entry that exists where the
// path has reached, in that entry's spelling, and free of wildcards and
// control bytes.
bool existingLongComponent(FakeHost& host, const CanonicalName& canon, std::size_t k) {
  const std::string& c = canon.components[k];
  for (char ch : c) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || ch == '*' || ch == '?') return false;
  }
  CanonicalName reached = canon;
  reached.components.resize(k);
  const std::string parent = resolveOnHost(host, reached);
  std::vector<DirEntry> entries;
  if (host.listDirectory(parent, entries) != HostFailure::none) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const DirEntry& e) { return e.name == c; });
}

}  // namespace

void checkFileName(std::string_view input) {
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  const ChannelMode mode = (flags & 1) != 0 ? ChannelMode::Output : ChannelMode::Input;
  const int channel = fields.byte() + ((flags & 2) != 0 ? 1 : 0);  // 0 to 256
  const std::string name = fields.rest();

  FakeHost host;
  const std::vector<Keeper> kept = {{"/work/SYSOP1.LOG", "log\r\n"},
                                    {"/work/ascii.hdr", "hdr\r\n"},
                                    {"/work/GRAVU1.ANS", "ans"},
                                    {"/work/RO.ASC", "read-only"}};
  for (const Keeper& k : kept) host.addFile(k.path, k.bytes);
  host.node("/work/RO.ASC")->readOnly = true;
  host.addFile("/work/logs/sysop2.log", "older log");
  host.addFile("/work/OLD.ASC", "yesterday");
  host.addDirectory("/work/OUT");
  host.addDirectory("/work/bbs/Renegade");
  host.addDevice("/work/TTY");
  host.addLink("/work/LINK.LOG", "/work/SYSOP1.LOG");
  // With 32, the name also lies on disk as a file of its own, spelled as
  // given: names on disk are input too. Not one named as a hidden file of
  // a run of this machine: the first output's sweep takes it for a dead
  // run's leftover and removes it, as it is meant to.
  const bool hiddenLike = !name.empty() && name[0] == '.' && name.find(".vornel-") != std::string::npos;
  const bool onDisk = (flags & 32) != 0 && !name.empty() && name != "." && name != ".." && !hiddenLike &&
                      name.find_first_of(std::string_view("/\0", 2)) == std::string::npos &&
                      !host.exists("/work/" + name);
  if (onDisk) host.addFile("/work/" + name, "stray");
  if ((flags & 4) != 0) host.cwdFails = true;
  if ((flags & 8) != 0) host.cwd = "/";
  if ((flags & 16) != 0) host.cwd = "/work/bbs/Renegade";

  Channels ch(host);
  ch.openChannel("C:\\WORK\\SYSOP1.LOG", 1, ChannelMode::Input);
  ch.openChannel("C:/work/ascii.hdr", 4, ChannelMode::Input);
  ch.protectFromOutput({"C:\\WORK\\GRAVU1.ANS"});

  try {
    ch.openChannel(name, channel, mode);
    require(ch.isOpen(channel), "opened but not open");
    const CanonicalName canon = canonicalName(host, name);
    std::size_t length = 3;  // "C:\"
    for (std::size_t k = canon.hostComponents; k < canon.components.size(); ++k) {
      require(validComponent(canon.components[k]) || existingLongComponent(host, canon, k),
              "neither an 8.3 name nor one on disk: " + canon.components[k]);
      length += canon.components[k].size() + (k > canon.hostComponents ? 1 : 0);
    }
    require(length <= 129, "canonical name too long");
    const std::string hostPath = resolveOnHost(host, canon);
    if (mode == ChannelMode::Output) {
      // The new file takes the name only when published, as an empty file.
      const EntryKind before = host.inspect(hostPath).kind;
      require(before == EntryKind::missing || before == EntryKind::regular,
              "an output name that is not a file");
      ch.closeAllChannels();
      require(host.inspect(hostPath).kind == EntryKind::regular, "published something not a file");
      require(host.contents(hostPath) == std::string(), "a new output file is not empty");
    } else {
      require(host.inspect(hostPath).kind == EntryKind::regular, "opened something not a file");
    }
  } catch (const RunError& e) {
    static const std::set<int> openingErrors = {
        err::badFileNameOrNumber, err::fileNotFound,    err::fileAlreadyOpen,
        err::badFileName,         err::tooManyFiles,    err::deviceUnavailable,
        err::permissionDenied,    err::pathFileAccessError, err::pathNotFound};
    require(openingErrors.count(e.number()) != 0,
            "openChannel raised error " + std::to_string(e.number()));
    require(e.channel() == channel, "the error names another channel");
  }
  requireKept(host, kept);
  require(host.inspect("/work/OUT").kind == EntryKind::directory, "a directory was replaced");

  // The template search over the same directory reports 8.3 names that
  // match its pattern, and each one it counts.
  if ((flags & 28) == 0) {  // the current directory is /work
    std::int16_t count = 0;
    std::int16_t code = 0;
    COUNTFILES(host, "GRAVU*.ANS", 0, count, code);
    require(count >= 1, "the template was not counted");
    std::vector<TemplateSlot> slots(static_cast<std::size_t>(count));
    LISTFILES(host, "gravu*.ans", 0, slots.data(), slots.size(), code);
    std::set<std::string> listed;
    for (const TemplateSlot& slot : slots) {
      const std::string found = trimTrailing(std::string(slot.begin(), slot.end()));
      require(validComponent(found) && found.rfind("GRAVU", 0) == 0 &&
                  found.size() >= 4 && found.substr(found.size() - 4) == ".ANS",
              "the search reported " + found);
      listed.insert(found);
    }
    const std::optional<std::string> reported = onDisk ? reportedName(name) : std::nullopt;
    if (reported && matches83("GRAVU*.ANS", *reported)) {
      require(listed.count(*reported) != 0, "a matching template was not listed");
    }
  }
  require(host.inspect("/work/TTY").kind == EntryKind::device, "a device was replaced");
  ch.closeAllChannels();
  require(host.openHandles() == 0, "a file was left open");
}

}  // namespace vornel::fuzz
