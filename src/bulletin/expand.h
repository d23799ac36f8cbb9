#pragma once
// Copying a template into a bulletin with every "@" code filled in from a
// figures object (figures.h): the day's or the period's.

#include <string>
#include <string_view>

#include "bulletin/figures.h"
#include "dos/channels.h"

namespace vornel {

/// The template's bytes (up to its end of file) with every code filled in,
/// as expandTemplate writes them.
std::string expandText(std::string_view t, const Figures& figures);

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing. Each code's text is
/// followed by the cursor move back over it, so the art after the code
/// stays where it was drawn; a code's text that stands in place of blanks
/// after it (Figures::codeAt) is written instead of them. An "@" followed
/// by no code writes the two bytes after it; one too close to the end is
/// kept as it stands, so the bulletin is still complete.
void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const Figures& figures);

}  // namespace vornel
