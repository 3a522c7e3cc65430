// The line sort of the built-in command interpreter's "sort" command.
//
// Input: text-file bytes. Reading stops at the first byte 26 (end-of-file
// mark). A line ends at LF; a CR just before that LF belongs to the line end,
// so both CR LF and a lone LF end a line (the work files always use CR LF). A
// last line without a line end is still a line; nothing after the last line
// end is no line.
//
// Order: ascending, comparing lines with a-z folded to A-Z as unsigned bytes
// (bytes above 127 unchanged), a line that begins another coming first; lines
// equal when folded are ordered by their raw unsigned bytes.
// So: SMITH, Smith, smith, SMITHSON, SMYTH.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bbs {

// The lines of `text` in sort order, each ended by CR LF, handed to `write`
// in order, gathered into pieces of about 64 KiB (none when there is no
// line), so that they need not all be held. Raises 7 for a text of 4 GiB or
// more.
void SortLinesInPieces(std::string_view text, const std::function<void(std::string_view)>& write);

}  // namespace bbs
