#pragma once
// Copying a template into a bulletin with every placeholder filled in.

#include <string>
#include <string_view>

#include "bulletin/placeholders.h"
#include "dos/channels.h"

namespace vornel {

/// The template's bytes (up to its end of file) with every placeholder
/// filled in.
std::string expandText(std::string_view t, const SummaryValues& values);

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const SummaryValues& values);

}  // namespace vornel
