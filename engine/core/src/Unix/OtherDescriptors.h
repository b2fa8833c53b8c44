#pragma once

// Whether a file is open through a descriptor other than one's own: the nearest Linux form of a
// Windows open that allows no sharing, which fails while any other handle has the file open.

#include "CoreTypes.h"
#include "Unix/UnixSystem.h"

namespace OtherDescriptors
{
// True when any descriptor but Fd, in this process or another, has Fd's regular file open for reading
// or writing. First asks the kernel for a write lease, which it grants only while no other descriptor
// has the file open: that sees every process of the machine, whatever its user or namespace, and files
// kept open by a mapping. Where the file system or the kernel grants no lease (network file systems,
// leases turned off, a file the process does not own without CAP_LEASE), the processes' open files
// under /proc are searched instead.
bool IsOpenElsewhere(int Fd, const FFileStatus& File);

// The /proc search alone: true when a descriptor of a process listed in /proc refers to File, other
// than descriptor OwnFd of process OwnPid. It sees only processes of this PID namespace whose
// descriptors this process may read (all of them for root), and no mapping without a descriptor.
bool IsOpenInListedProcesses(const FFileStatus& File, int OwnPid, int OwnFd);
} // namespace OtherDescriptors
