#pragma once
// Test helper: the number of the run-time error an operation raises.

#include <functional>

#include "dos/errors.h"

namespace vornel {

/// The error number `f` stops the run with, 0 when it returns normally.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace vornel
