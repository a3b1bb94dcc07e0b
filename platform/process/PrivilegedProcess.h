#pragma once
// A process with raised privileges: file capabilities or set-uid (the
// kernel's AT_SECURE). In such a process the variables of the environment
// are the caller's and may not choose code to load.

bool IsPrivilegedProcess();

// Unsets the variables through which Qt, GTK and the GL loaders would load
// modules from folders of the caller's choosing, when the process is
// privileged; call before the toolkit starts.
void DropModuleChoosingVariablesIfPrivileged();

// Whether the process holds the capability (CAP_NET_ADMIN and the like, by
// number) in its effective set.
bool HasEffectiveCapability(int capability);
