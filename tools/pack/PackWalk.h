// What a folder holds, as its user sees it: symbolic links to files and to
// folders are followed as if they were what they point to.
#pragma once

#include <string>
#include <vector>

class CPackSelection;

// Appends to `paths` every path below `folder`, files and folders at every
// depth, through links (in no particular order).  A link that points
// nowhere is listed like any other path, for its reader to refuse.  FALSE,
// with `error` as "<path>: <reason>", when a folder cannot be read or a link
// leads back to a folder that holds it (a cycle, which would never end).
// Paths are UTF-8 on every system.  With a `selection`, what it leaves out
// is not listed, and a folder it leaves out is not walked.
bool PackListFolder(const std::string& folder, std::vector<std::string>& paths, std::string& error,
                    const CPackSelection* selection = nullptr);
