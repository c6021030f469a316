// Names of the host side that the wrappers refer to without needing its definition.
#pragma once

#include <cstdint>

namespace kestav::sdk {
class HostSession;
struct ConsoleVariable;
struct VariableAccess;
struct Canvas;
// Tells apart the plug-ins loaded into one session.
using PluginId = std::uint32_t;
}  // namespace kestav::sdk
