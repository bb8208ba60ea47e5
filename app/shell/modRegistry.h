#pragma once

// The program's registry key, HKEY_LOCAL_MACHINE\SOFTWARE\QBRN\R_K_Q.
namespace modRegistry {

// Makes sure the key exists; writes "AppPath" only when the key or its
// parent was missing. Always True.
bool CheckRegistryKeys();
// Creates the key and writes "AppPath" with the program folder. Always True.
bool CreateRegistryKeys();

}  // namespace modRegistry
