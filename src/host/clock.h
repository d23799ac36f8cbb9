#pragma once
// The clock, and the little the program asks about processes: who it is,
// whether another run still lives (for the leftovers of a killed run), and
// a number nobody can foresee.

#include <cstdint>
#include <memory>
#include <string>

namespace vornel {

/// A day of the calendar; year 0 when the clock cannot tell.
struct CalendarDate {
  int year = 0;
  int month = 0;  ///< 1 to 12
  int day = 0;    ///< 1 to 31
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// Time of day in hundredths of a second since midnight.
  virtual std::uint32_t hundredthsSinceMidnight() = 0;
  /// Today, in local time.
  virtual CalendarDate today() = 0;
  /// Waits `hundredths` of a second.
  virtual void pause(unsigned hundredths) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  /// This process's id.
  virtual std::uint64_t processId() = 0;
  /// A name for this machine that stays the same between runs.
  virtual std::string machineName() = 0;
  /// The user the process acts as (0 where files have no owner to compare).
  virtual std::uint32_t userId() = 0;
  /// False only when no process `id` lives on this machine.
  virtual bool processLives(std::uint64_t id) = 0;
  /// A number nobody else can foresee, from the system's own source of
  /// randomness: for names another user must not be able to take first.
  virtual std::uint64_t unpredictableNumber() = 0;

  /// Interrupts wait while the returned object lives: a run stopped by one
  /// never leaves a publishing half done.
  class Held {
   public:
    virtual ~Held() = default;
  };
  virtual std::unique_ptr<Held> holdInterrupts() = 0;
};

}  // namespace vornel
