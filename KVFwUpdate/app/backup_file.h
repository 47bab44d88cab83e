#pragma once
// The backup file as the file dialogs offer it: the same for Backup's save dialog and Restore's
// open dialog.

inline constexpr const char* BackupExtension = "kv512bak";
inline constexpr const char* BackupInitialName = "*.kv512bak";
// One filter entry: the description, then the pattern.
inline constexpr const char* BackupFilter = "KV512 Backup Files (*.kv512bak)|*.kv512bak|";
