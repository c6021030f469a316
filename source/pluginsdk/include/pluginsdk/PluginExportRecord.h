// The record through which a host finds a plug-in module and its two entry points.
#pragma once

#include <cstddef>
#include <cstdint>

// SDK version that a module built against this SDK announces in its record.
inline constexpr std::int32_t kPluginSdkVersion = 95;

// Exported by every plug-in module under the plain name `exports`. Laid out
// for 64-bit targets: 64 bytes, little-endian, 8-byte pointers. The texts are
// constant and live as long as the module stays loaded.
struct PluginExportRecord {
  std::int32_t sdkVersion;
  std::int32_t reserved0;
  const char* sourceFilePath;
  const char* pluginClassName;
  const char* displayName;
  const char* versionText;
  std::int32_t pluginKind;
  std::int32_t reserved1;
  // Returns the address of the module's shared handle to its plug-in object.
  std::uintptr_t (*createEntry)();
  // Drops the module's shared handle.
  void (*destroyEntry)();
};

static_assert(sizeof(void*) == 8, "plug-in modules are 64-bit");
static_assert(offsetof(PluginExportRecord, sdkVersion) == 0);
static_assert(offsetof(PluginExportRecord, sourceFilePath) == 8);
static_assert(offsetof(PluginExportRecord, pluginClassName) == 16);
static_assert(offsetof(PluginExportRecord, displayName) == 24);
static_assert(offsetof(PluginExportRecord, versionText) == 32);
static_assert(offsetof(PluginExportRecord, pluginKind) == 40);
static_assert(offsetof(PluginExportRecord, createEntry) == 48);
static_assert(offsetof(PluginExportRecord, destroyEntry) == 56);
static_assert(sizeof(PluginExportRecord) == 64);
