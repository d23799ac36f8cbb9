/*
 * Runs the same sequence of reads on a real input channel and on ModelChannel, and breaks at the
 * first step where error, text or flag differ. The input supplies the file, an optional point
 * where the host's reads begin to fail, and a short script of operations that repeats until the
 * step limit or the first error. Afterwards the file must be closed and unchanged.
 */
#include "checks.h"

#include "dos/channels.h"
#include "models.h"

namespace vornel::fuzz {

void checkReading(std::string_view input) {
  struct Fault {
    HostFailure failure;
    int error;
  };
  static constexpr Fault faults[] = {
      {HostFailure::refused, err::pathFileAccessError},
      {HostFailure::sharingConflict, err::permissionDenied},
      {HostFailure::writeProtected, err::permissionDenied},
      {HostFailure::notReady, err::diskNotReady},
      {HostFailure::media, err::diskMediaError},
      {HostFailure::writeFault, err::deviceFault},
      {HostFailure::invalidUnit, err::deviceUnavailable},
      {HostFailure::deviceOther, err::deviceIoError},
  };
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  // Bits 2 to 4 pick one of the eight faults, so the index stays from 0 to 7. The choice has an
  // effect only when bit 1 also sets a failure point.
  const Fault& fault = faults[(flags >> 2) & 7];
  std::optional<std::size_t> failAfter;
  if ((flags & 2) != 0) failAfter = fields.word();
  std::string script(static_cast<std::size_t>(fields.byte() % 17), '\0');
  for (char& op : script) op = static_cast<char>(fields.byte());
  if (script.empty()) script = "\x01";  // lines only
  std::string file = fields.rest();
  // Rare, as it is slow: beyond the longest line.
  if ((flags & 0xE1) == 0xE1) file = repeatedTo(file, 40000);

  FakeHost host;
  FakeHost::Node& node = host.addFile("/work/IN.TXT", file);
  if (failAfter) {
    node.readFailure = fault.failure;
    node.readFailAfter = *failAfter;
  }
  Channels ch(host);
  ch.openChannel("IN.TXT", 1, ChannelMode::Input);
  ModelChannel model(file, failAfter, fault.error);

  // Ops: 0 atEndOfFile, 1 readLine, 2 readChars of 0 to 3, 3 readChars of
  // 0 to 62 (63: a negative count). The run stops at the first error.
  const std::size_t limit = 8 * (file.size() + 8);
  // The bound is needed because some steps consume nothing: a script holding only op 0 would
  // otherwise go round for ever on a file that is not empty.
  for (std::size_t i = 0; i < limit; ++i) {
    const auto op = static_cast<std::uint8_t>(script[i % script.size()]);
    Outcome want;
    Outcome got;
    switch (op & 3) {
      case 0:
        want = model.atEndOfFile();
        got = attempt([&] { return Outcome{0, {}, ch.atEndOfFile(1)}; });
        break;
      case 1:
        want = model.readLine();
        got = attempt([&] { return Outcome{0, ch.readLine(1), false}; });
        break;
      default: {
        long count = (op & 3) == 2 ? (op >> 2) & 3 : op >> 2;
        if (count == 63) count = -1;
        want = model.readChars(count);
        got = attempt([&] { return Outcome{0, ch.readChars(1, count), false}; });
        break;
      }
    }
    if (!(got == want)) {
      throw BrokenProperty("op " + std::to_string(op) + " at step " + std::to_string(i) +
                           ": got " + describe(got) + ", want " + describe(want));
    }
    // Both sides agreed on this error, and what a channel does after one is not compared.
    if (got.error != 0) break;
  }
  ch.closeAllChannels();
  require(host.openHandles() == 0, "a file was left open");
  require(host.contents("/work/IN.TXT") == file, "reading changed the file");
}

}  // namespace vornel::fuzz
