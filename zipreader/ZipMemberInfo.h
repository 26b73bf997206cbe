// Describing a member: its ZipMemberInfo record out of the current central
// header, the local header's extended timestamps and the attribute bits.
#pragma once

#include "zipreader/ZipCentralDirectory.h"

// Fills `*info` for the current member of `state`; a member whose stored
// name ends in '/' or '\' is a directory whatever its attributes say.
// ZipSuccess,
// ZipMemberDamaged (a header cannot be read or does not match) or
// ZipReadError (the local extra field cannot be read).  On failure *info is
// left as it was.
ZipStatus DescribeCurrentMember(ZipArchiveState* state, ZipMemberInfo* info);

// Copies a record in 16-byte pieces: a plain assignment of these 300 bytes
// becomes a string instruction whose start-up costs more than the copy.
void CopyMemberInfo(ZipMemberInfo* to, const ZipMemberInfo& from);

// Windows attribute bits from a central header's external attributes.
DWORD ZipMemberAttributes(DWORD external);
// Replaces the times that an extended timestamp block ("UT") in `extra`
// holds; other blocks are passed over.
void ApplyUnixTimes(const BYTE* extra, DWORD length, ZipMemberInfo* info);
// FILETIME of a Unix time (seconds since 1970, UTC); false before 1970.
bool UnixTimeToFileTime(int32_t seconds, FILETIME* time);
