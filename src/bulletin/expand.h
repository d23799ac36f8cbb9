#pragma once
// Copying a template into a bulletin with every placeholder filled in.

#include "bulletin/placeholders.h"
#include "dos/channels.h"

namespace vornel {

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const SummaryValues& values);

}  // namespace vornel
