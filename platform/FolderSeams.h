// Faults forced on the held folders' file calls, so that tests can show
// what each refusal leaves behind where the system here never refuses.
// Internal: not installed, and not for programs.  Set from one thread
// while no extraction runs.
#pragma once

// Called in place of every rename FolderMoveFile makes, with `context`: 0
// lets the rename run; any other value is the refusal reported instead (an
// NTSTATUS on Windows, an errno value on Linux).  Null removes it.
typedef long (*FolderRenameFault)(void* context);
void FolderSetRenameFault(FolderRenameFault fault, void* context);

// While `refused` is set, FolderCreateUnnamedFile fails as it does on a
// file system without unnamed files.
void FolderSetUnnamedFilesRefused(bool refused);

// While `refused` is set, FolderLinkFile names an unnamed file through
// /proc/self/fd, as it does where the kernel refuses to link the descriptor
// itself (AT_EMPTY_PATH).  Nothing on Windows.
void FolderSetLinkByDescriptorRefused(bool refused);
